#pragma once
// The one message-box service of the system.
//
// Every message box and simple text prompt of the program and of the controls goes through ShowMessage /
// PromptText. By default a modal QMessageBox (QInputDialog for prompts) is shown. A test installs a
// ScriptedMessageResponder: it answers from a queue, in order, and records every message with its title, text,
// icon and buttons, so no test ever waits on a dialog. With no responder installed and no screen to show on (the
// offscreen platform, or no QApplication at all) nothing blocks: the message is recorded among the unattended
// messages and answered with its default button.
//
// Styles and answers use the numbers of the originals' message boxes: style = buttons | icon | default button.
//
//   if (platform::ShowMessage(u"保存修改吗？"_qs, u"系统提示"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION)
//       == platform::IDOK) ...
//
// In a test:
//   platform::ScriptedMessageResponder responder;   // installed until it goes out of scope
//   responder.QueueAnswer(platform::IDNO);
//   ...run the code...
//   ASSERT_EQ(responder.Messages().size(), 1u);
//   EXPECT_EQ(responder.Messages()[0].text, u"…"_qs);

#include <QFont>
#include <QString>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMessageBox;
class QWidget;

namespace platform {

// Buttons (style & MB_TYPEMASK).
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
// Icons (style & MB_ICONMASK).
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONSTOP = MB_ICONHAND;
inline constexpr int MB_ICONERROR = MB_ICONHAND;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONASTERISK = 0x40;
inline constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button (style & MB_DEFMASK).
inline constexpr int MB_DEFBUTTON1 = 0x000;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_TYPEMASK = 0x00F;
inline constexpr int MB_ICONMASK = 0x0F0;
inline constexpr int MB_DEFMASK = 0xF00;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The titles the system's messages carry.
inline const QString kHintTitle = QStringLiteral("提示");
inline const QString kSystemHintTitle = QStringLiteral("系统提示");

// The text as a message box shows it: each carriage return (alone or before a line feed) breaks the line, as
// the messages' own texts expect ("增加病历类型成功\r\r    …").
QString MessageDisplayText(const QString& text);

// The buttons of a style, in the order shown (e.g. {IDYES, IDNO, IDCANCEL}); an unknown button set is {IDOK}.
std::vector<int> ButtonsOf(int style);
// The answer of the default button of a style (the first button unless MB_DEFBUTTON2/3 picks another).
int DefaultAnswer(int style);

// The least width a message box keeps so that a window manager's title bar shows its whole title beside the
// bar's buttons: a short text ("已保存") would otherwise give a box so narrow that the title shows as "…".
int MessageBoxMinimumWidth(const QString& title, const QFont& titleFont);

// One message (or prompt) as it was shown, and how it was answered.
struct MessageRecord {
  QString title;
  QString text;            // for a prompt: its label
  int style = MB_OK;       // buttons | icon | default button; a prompt has MB_OKCANCEL
  bool isPrompt = false;
  bool secret = false;     // a prompt whose typing is hidden (passwords)
  int answer = 0;          // the button pressed (IDOK/IDCANCEL for a prompt)
  QString answerText;      // what a prompt returned when answered IDOK (never kept for a secret prompt)

  int Buttons() const { return style & MB_TYPEMASK; }
  int Icon() const { return style & MB_ICONMASK; }
};

// The box a message shows on a screen: its buttons (each carrying the answer it stands for), default and
// Escape buttons, and the width its title needs.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRecord& record, QWidget* parent = nullptr);

// Answers messages in place of a person. Installed with SetMessageResponder or by ScriptedMessageResponder.
class MessageResponder {
 public:
  virtual ~MessageResponder() = default;
  // Returns the button pressed for a message box.
  virtual int AnswerMessage(const MessageRecord& message) = 0;
  // Returns IDOK with *text set, or IDCANCEL.
  virtual int AnswerPrompt(const MessageRecord& prompt, QString* text) = 0;
};

// Shows a message box and returns the button pressed. An empty title shows the application's name
// (QCoreApplication::applicationName()).
int ShowMessage(const QString& text, const QString& title = QString(), int style = MB_OK,
                QWidget* parent = nullptr);
// The same for code page 936 text (the controls' strings).
int ShowMessageCp936(std::string_view text, std::string_view title = {}, int style = MB_OK,
                     QWidget* parent = nullptr);

// The question before text holding characters code page 936 cannot hold goes into a record: it names them and says
// they will be stored as '?'; true only for "Yes".
bool AcceptUnheldCharacters(const QString& unheld);
// The same characters in text that came without a person typing it (a file, a host's call): one message names
// them and says they were stored as '?'; the rest of the text is kept.
void ReportUnheldCharacters(const QString& unheld);

// Asks for one line of text. *text holds the initial value and receives the answer. Returns true when the user
// accepted (OK), false when cancelled (then *text is unchanged).
bool PromptText(const QString& title, const QString& label, QString* text, bool secret = false,
                QWidget* parent = nullptr);

// The installed responder (null: real dialogs, or unattended when there is no screen). Returns the previous.
MessageResponder* SetMessageResponder(MessageResponder* responder);
MessageResponder* CurrentMessageResponder();

// Messages answered with their default because no responder was installed and nothing could be shown.
std::vector<MessageRecord> UnattendedMessages();
void ClearUnattendedMessages();

// A responder for tests: answers queued in order, every message recorded. Installs itself on construction and
// puts the previous responder back on destruction. A message that finds the queue empty is answered with its
// default button (a prompt: cancelled) and counted in UnscriptedCount().
class ScriptedMessageResponder : public MessageResponder {
 public:
  ScriptedMessageResponder();
  ~ScriptedMessageResponder() override;
  ScriptedMessageResponder(const ScriptedMessageResponder&) = delete;
  ScriptedMessageResponder& operator=(const ScriptedMessageResponder&) = delete;

  // The next message box is answered with `answer` (IDOK, IDYES…).
  void QueueAnswer(int answer);
  // The next prompt is accepted with `text`.
  void QueueText(const QString& text);
  // The next prompt is cancelled.
  void QueueCancel() { QueueAnswer(IDCANCEL); }

  const std::vector<MessageRecord>& Messages() const { return messages_; }
  const MessageRecord& Last() const { return messages_.back(); }  // only when Messages() is not empty
  size_t PendingAnswers() const { return queue_.size(); }
  size_t UnscriptedCount() const { return unscripted_; }
  void Clear();

  int AnswerMessage(const MessageRecord& message) override;
  int AnswerPrompt(const MessageRecord& prompt, QString* text) override;

 private:
  struct Answer {
    int button = IDOK;
    bool hasText = false;
    QString text;
  };
  std::deque<Answer> queue_;
  std::vector<MessageRecord> messages_;
  size_t unscripted_ = 0;
  MessageResponder* previous_ = nullptr;
};

}  // namespace platform
