/*
 * Sends each message and prompt to one of three places: the installed responder, the unattended
 * list when no dialog can be shown, or a modal Qt dialog. ShowMessage and PromptText fill a
 * MessageRecord and test for these in that order. ButtonsOf and DefaultAnswer decode the style
 * bits for the real, unattended and scripted paths alike, so the three agree on what a style
 * means. The unattended list is shared state behind a mutex; the responder is a plain global
 * pointer that scripted responders swap in and out as a stack.
 */
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

// Not owned: whoever installs a responder keeps it alive until another one, or null, takes its
// place.
MessageResponder* g_responder = nullptr;

std::mutex& UnattendedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold UnattendedMutex for as long as the returned reference is used.
std::vector<MessageRecord>& UnattendedList() {
  static std::vector<MessageRecord> list;
  return list;
}

// True when a real dialog can be shown: a widget application on a platform with a screen.
bool CanShowDialogs() {
  // The cast gives null both when there is no application object and when it is not a widget
  // application.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void RecordUnattended(const MessageRecord& record) {
  std::lock_guard lock(UnattendedMutex());
  UnattendedList().push_back(record);
}

// The answer a button of a shown box stands for.
constexpr char kAnswerProperty[] = "velmoraAnswer";

QString TitleOrApplicationName(const QString& title) {
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// The icon is one value in a bit field, not a set of flags: 0x30 is the warning icon, not 0x10 and
// 0x20 together. For example 0x21 (OK/Cancel with a question) masks to 0x20.
QMessageBox::Icon IconOf(int style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonText {
  int id;
  const char16_t* text;
};

const char16_t* CaptionOf(int id) {
  static const ButtonText captions[] = {{IDOK, u"确定"},     {IDCANCEL, u"取消"}, {IDABORT, u"中止"},
                                        {IDRETRY, u"重试(&R)"}, {IDIGNORE, u"忽略(&I)"}, {IDYES, u"是(&Y)"},
                                        {IDNO, u"否(&N)"}};
  for (const ButtonText& caption : captions)
    if (caption.id == id) return caption.text;
  return u"确定";
}

// The role only guides Qt's treatment of the button. The answer comes from the property set in
// MakeMessageBox, so two ids may share a role.
QMessageBox::ButtonRole RoleOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::AcceptRole;
    case IDYES: return QMessageBox::YesRole;
    case IDNO: return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
  }
}

int ShowRealMessage(const MessageRecord& record, QWidget* parent) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(record, parent);
  box->exec();
  if (QAbstractButton* clicked = box->clickedButton()) {
    bool known = false;
    const int id = clicked->property(kAnswerProperty).toInt(&known);
    if (known) return id;
  }
  // Reached when no button carrying an answer was clicked. A one-button style still answers with
  // that button; every other style gives IDCANCEL, even one that has no Cancel button, so callers
  // should test for the answer they want.
  const std::vector<int> buttons = ButtonsOf(record.style);
  return buttons.size() == 1 ? buttons.front() : IDCANCEL;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRecord& record, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(IconOf(record.style), record.title, MessageDisplayText(record.text),
                                           QMessageBox::NoButton, parent);
  const std::vector<int> buttons = ButtonsOf(record.style);
  const int defaultAnswer = DefaultAnswer(record.style);
  for (int id : buttons) {
    QPushButton* button = box->addButton(QString::fromUtf16(CaptionOf(id)), RoleOf(id));
    // The id travels with the button, and ShowRealMessage reads it back after exec(). Without it a
    // click could not be told from a closed box.
    button->setProperty(kAnswerProperty, id);
    if (id == defaultAnswer) box->setDefaultButton(button);
    // Escape answers Cancel where there is one, else the only button of an OK box.
    if (id == IDCANCEL || (buttons.size() == 1 && id == IDOK)) box->setEscapeButton(button);
  }
  // QMessageBox sizes itself from its text alone; a spacer row across its grid keeps room for the title.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int least = MessageBoxMinimumWidth(box->windowTitle(), QApplication::font("QMdiSubWindowTitleBar"));
    // The layout takes ownership of the spacer. rowCount() is the first row not yet in use, so
    // nothing already in the grid is covered.
    grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box;
}

int MessageBoxMinimumWidth(const QString& title, const QFont& titleFont) {
  // Room for the icon and the minimise, maximise and close buttons a title bar carries, and its margins.
  constexpr int kTitleBarReserve = 4 * 32 + 2 * 16;
  // The reserve is 4 * 32 + 2 * 16 = 160 pixels, so a title 100 pixels wide asks for at least 260.
  return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarReserve;
}

QString MessageDisplayText(const QString& text) {
  QString shown = text;
  // The pairs must go first, or "\r\n" would turn into two breaks. "a\r\nb\r\rc" becomes
  // "a\nb\n\nc".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// The order matters beyond display: DefaultAnswer indexes this list. MB_OK is zero and takes the
// default branch.
std::vector<int> ButtonsOf(int style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// MB_YESNO | MB_DEFBUTTON2 gives index 1, so IDNO. An index past the end falls back to the first
// button: MB_OK | MB_DEFBUTTON3 gives IDOK.
int DefaultAnswer(int style) {
  const std::vector<int> buttons = ButtonsOf(style);
  size_t index = 0;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON2) index = 1;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON3) index = 2;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessage(const QString& text, const QString& title, int style, QWidget* parent) {
  MessageRecord record;
  record.title = TitleOrApplicationName(title);
  record.text = text;
  record.style = style;
  // Asked before CanShowDialogs, so a responder answers even where a screen is available. It gets
  // the text with its carriage returns, as only MakeMessageBox converts them.
  if (g_responder) return g_responder->AnswerMessage(record);
  if (!CanShowDialogs()) {
    record.answer = DefaultAnswer(style);
    RecordUnattended(record);
    if (!QCoreApplication::instance())
      std::fprintf(stderr, "%s: %s\n", record.title.toUtf8().constData(), record.text.toUtf8().constData());
    return record.answer;
  }
  return ShowRealMessage(record, parent);
}

int ShowMessageCp936(std::string_view text, std::string_view title, int style, QWidget* parent) {
  return ShowMessage(Cp936ToQString(text), Cp936ToQString(title), style, parent);
}

bool PromptText(const QString& title, const QString& label, QString* text, bool secret, QWidget* parent) {
  MessageRecord record;
  record.title = TitleOrApplicationName(title);
  record.text = label;
  record.style = MB_OKCANCEL;
  record.isPrompt = true;
  record.secret = secret;
  // Work goes on in a copy so that *text stays as it was unless the prompt is accepted. A null
  // `text` starts the prompt empty and drops the answer.
  QString answer = text ? *text : QString();
  int button = IDCANCEL;
  if (g_responder) {
    button = g_responder->AnswerPrompt(record, &answer);
  } else if (!CanShowDialogs()) {
    // The default button of MB_OKCANCEL would be OK, but nobody has typed anything, so an
    // unattended prompt counts as cancelled.
    record.answer = IDCANCEL;
    RecordUnattended(record);
  } else {
    bool accepted = false;
    answer = QInputDialog::getText(parent, record.title, label, secret ? QLineEdit::Password : QLineEdit::Normal,
                                   answer, &accepted);
    button = accepted ? IDOK : IDCANCEL;
  }
  if (button != IDOK) return false;
  if (text) *text = answer;
  return true;
}

// Keep the returned pointer to put the earlier responder back later.
MessageResponder* SetMessageResponder(MessageResponder* responder) {
  MessageResponder* previous = g_responder;
  g_responder = responder;
  return previous;
}

MessageResponder* CurrentMessageResponder() { return g_responder; }

// Returns a copy made under the lock, so the caller can walk it while other threads add messages.
std::vector<MessageRecord> UnattendedMessages() {
  std::lock_guard lock(UnattendedMutex());
  return UnattendedList();
}

void ClearUnattendedMessages() {
  std::lock_guard lock(UnattendedMutex());
  UnattendedList().clear();
}

ScriptedMessageResponder::ScriptedMessageResponder() { previous_ = SetMessageResponder(this); }

// Each responder puts back the one it found, so nested ones must end in reverse order of
// construction. One that is no longer the current responder leaves the pointer alone.
ScriptedMessageResponder::~ScriptedMessageResponder() {
  if (CurrentMessageResponder() == this) SetMessageResponder(previous_);
}

void ScriptedMessageResponder::QueueAnswer(int answer) { queue_.push_back(Answer{answer, false, {}}); }

// Messages and prompts draw on the same queue. If a message box comes next, it takes this entry as
// a plain IDOK and the text is lost.
void ScriptedMessageResponder::QueueText(const QString& text) { queue_.push_back(Answer{IDOK, true, text}); }

// The responder stays installed; only its script, its records and its count start afresh.
void ScriptedMessageResponder::Clear() {
  queue_.clear();
  messages_.clear();
  unscripted_ = 0;
}

int ScriptedMessageResponder::AnswerMessage(const MessageRecord& message) {
  MessageRecord record = message;
  if (queue_.empty()) {
    ++unscripted_;
    record.answer = DefaultAnswer(message.style);
  } else {
    // The queued button is returned as it stands, without a check that the style offers it.
    record.answer = queue_.front().button;
    queue_.pop_front();
  }
  messages_.push_back(record);
  return record.answer;
}

int ScriptedMessageResponder::AnswerPrompt(const MessageRecord& prompt, QString* text) {
  MessageRecord record = prompt;
  if (queue_.empty()) {
    ++unscripted_;
    record.answer = IDCANCEL;
  } else {
    const Answer answer = queue_.front();
    queue_.pop_front();
    // A prompt knows only two outcomes, so a queued IDYES or IDNO counts as a cancel. IDOK queued
    // without text accepts the initial value in *text.
    record.answer = answer.button == IDOK ? IDOK : IDCANCEL;
    if (record.answer == IDOK && answer.hasText) *text = answer.text;
    if (record.answer == IDOK && !record.secret) record.answerText = *text;  // never keep a secret
  }
  messages_.push_back(record);
  return record.answer;
}

// The second button, No, is the default, so an unattended or unscripted run refuses the text.
bool AcceptUnheldCharacters(const QString& unheld) {
  const int answer =
      ShowMessage(QStringLiteral("文字中有病历不能保存的字符:\n%1\n这些字符将保存为“?”，是否仍然写入?").arg(unheld),
                  kSystemHintTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  return answer == IDYES;
}

void ReportUnheldCharacters(const QString& unheld) {
  ShowMessage(QStringLiteral("文字中有病历不能保存的字符:\n%1\n这些字符已保存为“?”。").arg(unheld), kSystemHintTitle,
              MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform
