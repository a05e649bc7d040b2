/*
 * Checks what the content of a document may do to the machine it is opened on. The first tests
 * call the link classifier and the command-line splitter directly. The later ones save a document
 * holding a single button, load it into a second document and press the button there. Replaced
 * shell callbacks and a recording host turn every effect they receive into a line of one shared
 * log, so a test compares that log and the questions asked. StoreAndOpen has to run before Press,
 * which looks for the button in the loaded form.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "editor/model/ControlOptions.h"
#include "editor/model/Ansi.h"
#include "editor/text/Button.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/ContentSecurity.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/model/ContentSecuritySettings.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

TEST(ContentLinks, OnlyHttpAndHttpsAreWebPages) {
  // The file is really created, so that one of the local cases names a path known to exist.
  const std::string existing = platform::TempFolder() + "/link-target.txt";
  QFile file(QString::fromStdString(existing));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  struct Case {
    std::string target;
    LinkTarget::Kind kind;
    std::string address;
  };
  const Case cases[] = {
      {"http://example.org/a", LinkTarget::kWeb, "http://example.org/a"},
      {"HTTPS://example.org", LinkTarget::kWeb, "https://example.org"},
      {"www.example.org", LinkTarget::kWeb, "http://www.example.org"},
      {"mailto:ward@example.org", LinkTarget::kMail, "mailto:ward@example.org"},
      {"file:///etc/passwd", LinkTarget::kLocal, "/etc/passwd"},
      {"/usr/bin/xterm", LinkTarget::kLocal, "/usr/bin/xterm"},
      {"/tmp/../etc/passwd", LinkTarget::kLocal, "/etc/passwd"},
      {"~/notes.txt", LinkTarget::kLocal, "~/notes.txt"},
      {"c:\\windows\\system32", LinkTarget::kLocal, "c:\\windows\\system32"},
      {existing, LinkTarget::kLocal, existing},
      {"smb://server/share/file", LinkTarget::kOther, "smb://server/share/file"},
      {"ftp://example.org/x", LinkTarget::kOther, "ftp://example.org/x"},
      {"javascript:alert(1)", LinkTarget::kOther, "javascript:alert(1)"},
      {"http:relative", LinkTarget::kOther, "http:relative"},
      {"", LinkTarget::kRefused, ""},
  };
  for (const Case& c : cases) {
    const LinkTarget link = ClassifyLinkTarget(c.target);
    EXPECT_EQ(link.kind, c.kind) << c.target;
    EXPECT_EQ(link.address, c.address) << c.target;
  }
}

TEST(ContentPrograms, ACommandLineIsSplitIntoProgramAndArgumentsNeverShellText) {
  ProgramCall call;
  // Quotes group "a b" into one argument and are dropped. Only the blanks split the rest, so ";"
  // and "$(id)" stay ordinary characters inside their arguments.
  ASSERT_TRUE(SplitProgramCall("/bin/echo \"a b\" c;rm -rf x $(id)", call));
  EXPECT_EQ(call.program, "/bin/echo");
  EXPECT_EQ(call.arguments, (std::vector<std::string>{"a b", "c;rm", "-rf", "x", "$(id)"}));
  EXPECT_EQ(DescribeProgramCall(call), "程序: /bin/echo\n参数: a b\n参数: c;rm\n参数: -rf\n参数: x\n参数: $(id)");
  // Blank text names no program, so the split fails.
  EXPECT_FALSE(SplitProgramCall("   ", call));
}

// An argument holding line breaks or other control characters cannot pad the question or fake a line of it.
TEST(ContentPrograms, EachArgumentIsShownOnOneLineWithControlCharactersVisible) {
  // Each pair is the raw argument and its shown form. A backslash is itself doubled, so "C:\new"
  // cannot be mistaken for "C:" followed by an escaped line break. The line and paragraph
  // separators U+2028 and U+2029 and the right-to-left override U+202E are escaped too, since they
  // can change how the text is laid out.
  const struct {
    std::string argument;
    std::string shown;
  } cases[] = {
      {"a\n\n\n程序: /bin/true", "a\\n\\n\\n程序: /bin/true"},
      {"x\r\ny\tz", "x\\r\\ny\\tz"},
      {std::string("\x1b[2J") + "\x7f", "\\u001b[2J\\u007f"},
      {"a\u2028b\u2029c\u202ed", "a\\u2028b\\u2029c\\u202ed"},
      {"C:\\new", "C:\\\\new"},
      {"普通 文本", "普通 文本"},
  };
  for (const auto& c : cases) {
    ProgramCall call;
    // The program name carries a forged line as well, because it needs the same escaping as the
    // arguments.
    call.program = "/bin/echo\n程序: /bin/true";
    call.arguments = {c.argument};
    const std::string text = DescribeProgramCall(call);
    EXPECT_EQ(text, "程序: /bin/echo\\n程序: /bin/true\n参数: " + c.shown) << c.shown;
    // The one real line break is the one between the program's line and the argument's.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.shown;
  }
}

// A control that records the commands buttons post.
class RecordingHost : public CControlOptions, public ButtonActionHost {
 public:
  void FireOButtonClick(const std::string&) override {}
  void PostCommand(Target target, int command) override {
    // The prefix keeps the target in the log: command 57665 sent to the top window is logged as
    // "top 57665".
    log.push_back(std::string(target == Target::kTopWindow ? "top " : "post ") + std::to_string(command));
  }
  void ActivateSheet(const std::string&) override {}
  void ScrollView(int) override {}
  void SetPathToOpen(const std::string& path) override { log.push_back("open " + path); }
  std::vector<std::string> log;
};

// A document stored on disk with one button per macro, opened again and its buttons pressed as a person would.
class StoredButtons : public ::testing::Test {
 protected:
  // Puts recording callbacks in place of the real shell, so a press starts no program and opens no
  // address. The callbacks capture this fixture, which is why the destructor must put the previous
  // shell back.
  StoredButtons() {
    ButtonShell shell;
    shell.openTarget = [this](const std::string& target) {
      host.log.push_back("url " + target);
      return true;
    };
    shell.runProgram = [this](const std::string& program, const std::vector<std::string>& arguments) {
      // Brackets keep the argument boundaries visible: [-c] [touch /tmp/owned] is two arguments,
      // where plain joining would look like three.
      std::string line = "run " + program;
      for (const std::string& argument : arguments) line += " [" + argument + "]";
      host.log.push_back(line);
      return true;
    };
    shell.beep = [this](unsigned kind) { host.log.push_back("beep " + std::to_string(kind)); };
    previousShell = SetButtonShell(shell);
  }
  ~StoredButtons() override { SetButtonShell(previousShell); }

  // Saves a document whose only page holds a button in effect with `macro`, and opens it into `opened`.
  void StoreAndOpen(const std::string& macro) {
    // The source document lives only in this call; what the tests press comes from the file alone.
    test::DocumentFixture source;
    auto* button = new TButton(&source.doc, 0, 0, 508, 254);
    button->SetText(&source.view, Ansi(macro));
    button->SetLock(1);
    source.form->GetPage(0)->AddObject(&source.view, button, false);
    const std::string path = platform::TempFolder() + "/stored-button.plq";
    ASSERT_TRUE(source.doc.SaveFile(path));
    ASSERT_TRUE(opened.doc.LoadFile(path));
    // The same opened document is loaded again for each case, so the form is fetched anew after
    // every load.
    opened.form = opened.doc.GetWorkForm(0);
    opened.view.SetCurWorkForm(opened.form);
    // Commands the button posts reach the log through this host.
    opened.view.SetOcxCtrl(&host);
  }
  // Presses and releases the stored button.
  std::vector<std::string> Press() {
    // Emptied first, so the result holds the effects of this press alone.
    host.log.clear();
    TButton* button = nullptr;
    for (CBasicObj* object : opened.form->GetPage(0)->Objects()) {
      if (button == nullptr) button = dynamic_cast<TButton*>(object);
    }
    // ASSERT_NE cannot be used in a function that returns a value, hence the check followed by an
    // early return.
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return {};
    // The point (254, 127) is the middle of the 508 by 254 button made in StoreAndOpen.
    button->OnLButtonDown(&opened.view, 0, 254, 127);
    button->OnLButtonUp(&opened.view, 0, 254, 127);
    return host.log;
  }

  // Members are destroyed in reverse order, so the host outlives the opened document whose view
  // points to it.
  RecordingHost host;
  test::DocumentFixture opened;
  platform::ScriptedMessageResponder messages;
  test::ContentSecuritySettings security;
  ButtonShell previousShell;
};

struct GuardedCase {
  const char* macro;
  const char* key;                       // the setting that allows it
  std::vector<std::string> whenAllowed;  // what happens once allowed and agreed to
  const char* named;                     // what the question must name
};

const GuardedCase kGuarded[] = {
    {"WinExec(/bin/sh -c \"touch /tmp/owned\")", "RunPrograms", {"run /bin/sh [-c] [touch /tmp/owned]"},
     "程序: /bin/sh\n参数: -c\n参数: touch /tmp/owned"},
    {"HyperLink(file:///etc/passwd)", "OpenLocalFiles", {"url /etc/passwd"}, "/etc/passwd"},
    {"HomePage(/usr/bin/xterm)", "OpenLocalFiles", {"url /usr/bin/xterm"}, "/usr/bin/xterm"},
    {"HyperLink(smb://server/share/x.exe)", "OpenLocalFiles", {"url smb://server/share/x.exe"},
     "smb://server/share/x.exe"},
    {"Email(ward@example.org)", "SendMail", {"url mailto:ward@example.org"}, "mailto:ward@example.org"},
    {"Exit()", "CloseHost", {"top 57665"}, "关闭宿主程序的主窗口"},
};

// No key is allowed here, and the fixture's settings object starts with all of them off. Each
// press must leave the log empty and show one message with only an OK button, so the user is given
// no way to agree.
TEST_F(StoredButtons, ContentThatActsOnTheMachineIsRefusedByDefault) {
  for (const GuardedCase& c : kGuarded) {
    StoreAndOpen(c.macro);
    // Cleared after loading, so the count below covers the press alone.
    messages.Clear();
    EXPECT_TRUE(Press().empty()) << c.macro;
    ASSERT_EQ(messages.Messages().size(), 1u) << c.macro;
    EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("安全设置不允许"))) << c.macro;
    EXPECT_EQ(messages.Last().Buttons(), platform::MB_OK) << c.macro;
  }
}

// A key stays on until the fixture ends, so later cases run with the earlier keys still allowed.
// Each case is pressed three times: answered No, left unanswered, and answered Yes.
TEST_F(StoredButtons, AllowedContentAsksNamingWhatRunsAndOnlyYesRunsIt) {
  for (const GuardedCase& c : kGuarded) {
    security.Allow(c.key);
    StoreAndOpen(c.macro);
    messages.Clear();
    messages.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(Press().empty()) << c.macro;
    ASSERT_EQ(messages.Messages().size(), 1u) << c.macro;
    EXPECT_EQ(messages.Last().Buttons(), platform::MB_YESNO) << c.macro;
    EXPECT_TRUE(messages.Last().text.contains(QString::fromStdString(c.named))) << c.macro;

    messages.Clear();
    EXPECT_TRUE(Press().empty()) << c.macro;  // unanswered: the default button is No
    // Queued only after the unanswered press, which would otherwise have used up this answer.
    messages.QueueAnswer(platform::IDYES);
    EXPECT_EQ(Press(), c.whenAllowed) << c.macro;
  }
}

// No key is allowed here either, yet the page opens with its query intact and no message appears.
TEST_F(StoredButtons, WebPagesOpenWithoutAQuestion) {
  StoreAndOpen("HyperLink(https://example.org/ward?id=3)");
  EXPECT_EQ(Press(), (std::vector<std::string>{"url https://example.org/ward?id=3"}));
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace pellon
