/*
 * Checks TButton from its stored record to its behaviour on a page: archive layout and schemas,
 * cloning, macros, mouse presses, painting and the property sheet. The fixture puts a recording
 * control behind the view and swaps in a button shell that records too, so what a macro asks for
 * arrives as strings in one log that tests compare in order. Message boxes go to a scripted
 * responder, so answers are queued before the macro that needs them runs. The page tests send
 * mouse events to the button directly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>

#include "editor/model/ControlOptions.h"
#include "editor/model/Ansi.h"
#include "editor/text/Button.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/model/ContentSecuritySettings.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// A control that records what buttons ask of it.
class RecordingHost : public CControlOptions, public ButtonActionHost {
 public:
  void FireOButtonClick(const std::string& name) override { log.push_back("click " + name); }
  void PostCommand(Target target, int command) override {
    const char* where = target == Target::kFrame ? "frame" : target == Target::kView ? "view" : "top";
    log.push_back(std::string("post ") + where + " " + std::to_string(command));
  }
  void ActivateSheet(const std::string& name) override { log.push_back("sheet " + name); }
  void ScrollView(int code) override { log.push_back("scroll " + std::to_string(code)); }
  void SetPathToOpen(const std::string& path) override { log.push_back("open " + path); }
  std::vector<std::string> log;
};

class ButtonFixture : public ::testing::Test, public test::DocumentFixture {
 protected:
  // The shell's functions capture this fixture, so the shell installed before is kept and put back
  // by the destructor; otherwise a later button action would call into a destroyed object.
  ButtonFixture() {
    view.SetOcxCtrl(&host);
    ButtonShell shell;
    shell.openTarget = [this](const std::string& target) {
      host.log.push_back("url " + target);
      return openSucceeds;
    };
    shell.runProgram = [this](const std::string& program, const std::vector<std::string>& arguments) {
      std::string line = "run " + program;
      // Each argument stands in its own brackets, so the log shows how the command line was split:
      // "/no/such/program -x" becomes "run /no/such/program [-x]".
      for (const std::string& argument : arguments) line += " [" + argument + "]";
      host.log.push_back(line);
      return programSucceeds;
    };
    shell.beep = [this](unsigned kind) { host.log.push_back("beep " + std::to_string(kind)); };
    previousShell = SetButtonShell(shell);
  }
  ~ButtonFixture() override { SetButtonShell(previousShell); }
  // Runs a macro for real and returns what it caused. The log is emptied first, so a result holds
  // this run alone, but the message boxes are not: their count grows over several runs until a
  // test calls messages.Clear().
  std::vector<std::string> Run(const std::string& macro) {
    host.log.clear();
    RunButtonAction(&view, Ansi(macro), false);
    return host.log;
  }

  RecordingHost host;
  platform::ScriptedMessageResponder messages;
  ButtonShell previousShell;
  bool openSucceeds = true;
  bool programSucceeds = false;
  test::ContentSecuritySettings security;
};

// ---- storage ----

// The button's own fields as the archive writes them after the text-object part.
std::string ButtonTail(const std::string& macro, int wrap, CRect margins, int shape, int cornerW, int cornerH) {
  ArchiveBytes tail;
  tail.Str(macro).I16(wrap).I32(margins.left).I32(margins.top).I32(margins.right).I32(margins.bottom);
  tail.I32(shape).I32(cornerW).I32(cornerH);
  return tail.Bytes();
}

// The text-object part of a stored button (without its class header), as a newest record holds it.
std::string TextPart(const TButton& button) {
  const std::string header = ArchiveBytes().NewClass("TButton", 2002).Bytes();
  const std::string bytes = test::StoreObject(button);
  // Zeros will do here because only the length of the tail is used, and the numbers have fixed
  // widths, so that length depends on the macro alone. What remains between header and tail is the
  // text part.
  const size_t tail = ButtonTail(button.GetCommand(), 0, CRect(), 0, 0, 0).size();
  return bytes.substr(header.size(), bytes.size() - header.size() - tail);
}

TEST(ButtonArchive, RecordIsTheTextPartThenMacroWrapOutlineAndCorners) {
  TButton button(nullptr, 10, 20, 410, 220);
  button.SetText(nullptr, "Beep();Print()");
  button.SetButtonShape(TButton::kRoundRect);
  button.SetWrapType(2);
  button.SetWrapMargins(CRect(1, 2, 3, 4));
  const std::string bytes = test::StoreObject(button);
  const std::string header = ArchiveBytes().NewClass("TButton", 2002).Bytes();
  // The outline kRoundRect is stored as the number 7, and the corners, which the test never sets,
  // come out at their starting size of 50 by 50.
  const std::string tail = ButtonTail("Beep();Print()", 2, CRect(1, 2, 3, 4), 7, 50, 50);
  ASSERT_GT(bytes.size(), header.size() + tail.size());
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  // Between them stands exactly the text-object part of a plain text object of the same content.
  platform::Archive textArchive = platform::Archive::Storing();
  // The qualified call skips the button's own Serialize and writes the base part alone. The
  // comparison is of lengths, not of bytes.
  button.CTextObj::Serialize(textArchive);
  EXPECT_EQ(bytes.size() - header.size() - tail.size(), textArchive.TakeBytes().size());

  auto back = test::LoadObject<TButton>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCommand(), "Beep();Print()");
  EXPECT_EQ(back->GetButtonShape(), TButton::kRoundRect);
  EXPECT_EQ(back->GetWrapMargins(), CRect(1, 2, 3, 4));
  EXPECT_EQ(back->GetRect(), CRect(10, 20, 410, 220));
  EXPECT_EQ(back->GetFillColor(), static_cast<COLORREF>(kButtonFace));
  EXPECT_FALSE(back->IsNoFill());
}

// The record grew by schema: 2000 ends after the macro, 2001 adds wrap type and margins, 2002 adds
// outline and corners. A field that an older record lacks must keep what the constructor gave it,
// and a schema above 2002 has to end in an ArchiveError.
TEST(ButtonArchive, OlderSchemasKeepTheConstructorsValues) {
  TButton model(nullptr, 10, 20, 410, 220);
  const std::string textPart = TextPart(model);
  const CRect defaultMargins = model.GetWrapMargins();

  ArchiveBytes schema2000;
  schema2000.NewClass("TButton", 2000).Raw(textPart).Str("Beep()");
  auto oldest = test::LoadObject<TButton>(schema2000.Bytes());
  ASSERT_NE(oldest, nullptr);
  EXPECT_EQ(oldest->GetCommand(), "Beep()");
  EXPECT_EQ(oldest->GetButtonShape(), 0);
  EXPECT_EQ(oldest->GetCornerWidth(), 50);
  EXPECT_EQ(oldest->GetCornerHeight(), 50);
  EXPECT_EQ(oldest->GetWrapType(), 0);
  EXPECT_EQ(oldest->GetWrapMargins(), defaultMargins);

  ArchiveBytes schema2001;
  schema2001.NewClass("TButton", 2001).Raw(textPart).Str("").I16(1).I32(5).I32(6).I32(7).I32(8);
  auto middle = test::LoadObject<TButton>(schema2001.Bytes());
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->GetWrapType(), 1);
  EXPECT_EQ(middle->GetWrapMargins(), CRect(5, 6, 7, 8));
  EXPECT_EQ(middle->GetButtonShape(), 0);

  ArchiveBytes newer;
  newer.NewClass("TButton", 2003).Raw(textPart).Str("");
  EXPECT_THROW(test::LoadObject<TButton>(newer.Bytes()), platform::ArchiveError);
}

// A damaged record may either load or throw ArchiveError; another exception type would leave the
// test body and fail it. The first loop cuts the record at every third length, starting with an
// empty one, and the second overwrites bytes at random from a fixed seed.
TEST(ButtonArchive, DamagedRecordsFailCleanly) {
  TButton button(nullptr, 0, 0, 300, 100);
  button.SetText(nullptr, "GotoPage(2)");
  const std::string good = test::StoreObject(button);
  std::srand(5);
  for (size_t length = 0; length < good.size(); length += 3) {
    try {
      test::LoadObject<CBasicObj>(good.substr(0, length));
    } catch (const platform::ArchiveError&) {
    }
  }
  for (int round = 0; round < 100; ++round) {
    std::string bad = good;
    // The three positions may coincide and a byte may get its old value back, so a round can leave
    // the record intact; that is one reason why loading without an exception is accepted.
    for (int k = 0; k < 3; ++k) bad[static_cast<size_t>(std::rand()) % bad.size()] = static_cast<char>(std::rand());
    try {
      test::LoadObject<CBasicObj>(bad);
    } catch (const platform::ArchiveError&) {
    }
  }
  SUCCEED();  // reaching here means no crash and no hang
}

TEST(ButtonCopy, CloneCarriesMacroOutlineCornersAndLock) {
  TButton button(nullptr, 0, 0, 300, 100);
  button.SetText(nullptr, "Save()");
  button.SetButtonShape(TButton::kDiamond);
  button.SetLock(1);
  std::unique_ptr<CBasicObj> copy(button.Clone());
  auto* clone = dynamic_cast<TButton*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetCommand(), "Save()");
  EXPECT_EQ(clone->GetButtonShape(), TButton::kDiamond);
  EXPECT_EQ(clone->GetLock(), 1);
  EXPECT_TRUE(clone->IsButton());
}

// ---- the macro language ----

TEST_F(ButtonFixture, ActionNamesIgnoreCaseAndArgumentCountsDecide) {
  struct Case {
    const char* macro;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"beep()", {"beep 0"}},
      {"  BeEp()  ", {"beep 0"}},
      {"Beep", {}},                  // no parentheses
      {"Beep ()", {}},               // a blank before "(" makes the name unknown
      {"Beep(", {}},                 // no final ")"
      {"Beep(1,2)", {}},             // two arguments
      {"Print(1,2)", {"post view 57607"}},
      {"Save()", {"post frame 57603"}},
      {"SaveAs()", {"post frame 57604"}},
      {"PreView()", {"post frame 57609"}},
      {"PageSetup()", {"post view 2873"}},
      {"OpenFileDlg()", {"post frame 57601"}},
      {"NewFile()", {"post frame 57600"}},
      {"AddNewPage()", {"post view 2915"}},
      {"AddNewSheet()", {"post frame 33357"}},
      {"Find()", {"post view 57636"}},
      {"Replace()", {"post view 57641"}},
      {"Exit()", {}},  // closing the host is not allowed by default
      {"ActiveSheet(sheet2)", {"sheet sheet2"}},
      {"PageUp()", {"scroll 2"}},
      {"PageDown()", {"scroll 3"}},
      {"HomePage(www.example.org)", {"url http://www.example.org"}},
      {"HyperLink(http://example.org/a)", {"url http://example.org/a"}},
      {"HyperLink(HTTPS://example.org/b)", {"url https://example.org/b"}},
      {"CloseFile()", {}},
      {"SendFile()", {}},
      {"FullScreen()", {}},
      {"Unknown()", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.macro), c.log) << c.macro;
  // Run() does not clear the messages, so this count covers the whole table: no row except Exit()
  // may show a box.
  ASSERT_EQ(messages.Messages().size(), 1u);  // the refused Exit()
  security.Allow("CloseHost");
  messages.QueueAnswer(platform::IDYES);
  EXPECT_EQ(Run("Exit()"), (std::vector<std::string>{"post top 57665"}));
  host.log.clear();
  RunButtonAction(&view, "Beep()", true);  // checking runs nothing
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ButtonFixture, FailedLinksBeepAndFailedProgramsSaySo) {
  openSucceeds = false;
  EXPECT_EQ(Run("HomePage(www.example.org)"), (std::vector<std::string>{"url http://www.example.org", "beep 48"}));
  security.Allow("RunPrograms");
  messages.QueueAnswer(platform::IDYES);
  EXPECT_EQ(Run("WinExec(/no/such/program -x)"), (std::vector<std::string>{"run /no/such/program [-x]"}));
  // Both boxes come from WinExec: the question answered with yes and the failure notice. The
  // failed link adds none, it only beeps.
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("不能执行应用程序:/no/such/program -x!"));
}

TEST_F(ButtonFixture, GotoPageMovesToAnExistingPageOrSaysItDoesNotExist) {
  // The form starts with one page. Macros count pages from 1 and GetPage from 0, so GotoPage(2)
  // lands on GetPage(1).
  view.AppendPage();
  view.AppendPage();
  ASSERT_EQ(form->GetPageCount(), 3);
  Run("GotoPage(2)");
  EXPECT_EQ(view.GetCurPage(), form->GetPage(1));
  EXPECT_TRUE(messages.Messages().empty());
  for (const char* bad : {"GotoPage(4)", "GotoPage(0)", "GotoPage(x)"}) {
    messages.Clear();
    Run(bad);
    ASSERT_EQ(messages.Messages().size(), 1u) << bad;
    EXPECT_EQ(messages.Last().text, QStringLiteral("指定页不存在!")) << bad;
    EXPECT_EQ(view.GetCurPage(), form->GetPage(1)) << bad;
  }
}

TEST_F(ButtonFixture, OpenFileHandsDocumentsToTheFrameAndOtherFilesToTheDesktop) {
  const std::string folder = platform::TempFolder();
  // The files must exist, as OpenFile reports a missing one instead of opening it. The Chinese
  // name checks that a path passed through Ansi() reaches the shell as the same UTF-8 text.
  for (const char* name : {"/next.plq", "/notes.txt", "/笔记.txt"}) {
    QFile file(QString::fromStdString(folder + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(Run("OpenFile(" + folder + "/next.plq)"),
            (std::vector<std::string>{"open " + folder + "/next.plq", "post frame 57601"}));
  // Other files open on the desktop only when the settings allow it and the user agrees.
  EXPECT_TRUE(Run("OpenFile(" + folder + "/notes.txt)").empty());
  security.Allow("OpenLocalFiles");
  for (int k = 0; k < 3; ++k) messages.QueueAnswer(platform::IDYES);
  EXPECT_EQ(Run("OpenFile(" + folder + "/notes.txt)"), (std::vector<std::string>{"url " + folder + "/notes.txt"}));
  EXPECT_EQ(Run("OpenFile(" + folder + "/笔记.txt)"), (std::vector<std::string>{"url " + folder + "/笔记.txt"}));
  // A relative name is looked for beside the document.
  doc.SetPathName(folder + "/record.plq");
  EXPECT_EQ(Run("OpenFile(notes.txt)"), (std::vector<std::string>{"url " + folder + "/notes.txt"}));
  messages.Clear();
  EXPECT_TRUE(Run("OpenFile(missing.txt)").empty());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("打不开文件!"));
}

// ---- the button on a page ----

class ButtonOnPage : public ButtonFixture {
 protected:
  ButtonOnPage() {
    // Positions are tenths of a millimetre, 254 to the inch, so the width comes to 508 * 96 / 254
    // = 192 pixels.
    button = new TButton(&doc, 0, 0, 508, 254);  // 192 x 96 pixels at 96 DPI
    button->SetObjName("ok");
    form->GetPage(0)->AddObject(&view, button, false);
  }
  TButton* button = nullptr;
};

// Pressing a button in effect fires the click event at once, while the macro waits for the
// release. A nonzero lock is what puts the button in effect. The empty action between two
// semicolons is skipped. The stored text loses only its last semicolon, as the final check shows.
TEST_F(ButtonOnPage, AMacroRunsOnReleaseWhileTheButtonIsInEffect) {
  button->SetText(&view, "Beep();PageDown();;Print(1,2);");
  button->OnLButtonDown(&view, 0, 100, 100);
  button->OnLButtonUp(&view, 0, 100, 100);
  EXPECT_TRUE(host.log.empty());  // not in effect: edited like text

  button->SetLock(1);
  button->OnLButtonDown(&view, 0, 100, 100);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(host.log, (std::vector<std::string>{"click ok"}));
  button->OnLButtonUp(&view, 0, 100, 100);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(host.log, (std::vector<std::string>{"click ok", "beep 0", "scroll 3", "post view 57607"}));
  EXPECT_EQ(button->GetCommand(), "Beep();PageDown();;Print(1,2)");
}

TEST_F(ButtonOnPage, PressesOutsideTheOutlineAreIgnored) {
  struct Case {
    int shape;
    CPoint corner;  // inside the rectangle, outside the outline
  };
  // For the diamond, (10, 10) gives 244/254 + 117/127 = 1.88, above the 1 of its edge. For the
  // rounded corner, whose radius is half of 50, (3, 3) lies about 31 from the corner's centre (25,
  // 25) and so outside the arc.
  const Case cases[] = {
      {TButton::kEllipse, CPoint(10, 10)},        {TButton::kDiamond, CPoint(10, 10)},
      {TButton::kTriangleUp, CPoint(10, 10)},     {TButton::kTriangleLeft, CPoint(10, 10)},
      {TButton::kTriangleDown, CPoint(10, 244)},  {TButton::kTriangleRight, CPoint(498, 10)},
      {TButton::kRoundRect, CPoint(3, 3)},
  };
  button->SetLock(1);
  for (const Case& c : cases) {
    button->SetButtonShape(c.shape);
    host.log.clear();
    button->OnLButtonDown(&view, 0, c.corner.x, c.corner.y);
    EXPECT_FALSE(button->IsPressed()) << c.shape;
    EXPECT_TRUE(host.log.empty()) << c.shape;
    button->OnLButtonDown(&view, 0, 254, 127);  // the centre is inside every outline
    EXPECT_TRUE(button->IsPressed()) << c.shape;
    EXPECT_EQ(host.log, (std::vector<std::string>{"click ok"})) << c.shape;
    button->OnLButtonUp(&view, 0, 254, 127);
  }
}

TEST_F(ButtonOnPage, TheCornerHandleOfARoundedButtonSizesTheCorners) {
  button->SetButtonShape(TButton::kRoundRect);
  bool exists = true;
  // Handle 9 stands half a corner size in from the right and bottom edges, 25 for a corner of 50.
  EXPECT_EQ(button->GetHandle(&view, 9, &exists), CPoint(508 - 25, 254 - 25));
  EXPECT_EQ(button->GetHandleCursor(9), kCursorSizeAll);
  // The new size is twice the distance from the edge: 2 * (508 - 254) = 508 wide and 2 * (254 -
  // 127) = 254 high, the whole button. Moving further in is held at that limit, moving out past
  // the edge at 2.
  button->MoveHandleTo(9, 254, 127, &view);  // the centre
  EXPECT_EQ(button->GetCornerWidth(), 508);
  EXPECT_EQ(button->GetCornerHeight(), 254);
  button->MoveHandleTo(9, 100, 20, &view);  // beyond the centre
  EXPECT_EQ(button->GetCornerWidth(), 508);
  button->MoveHandleTo(9, 600, 300, &view);  // past the right and bottom edges
  EXPECT_EQ(button->GetCornerWidth(), 2);
  EXPECT_EQ(button->GetCornerHeight(), 2);
  button->SetLock(1);
  button->MoveHandleTo(9, 254, 127, &view);  // in effect: nothing moves
  EXPECT_EQ(button->GetCornerWidth(), 2);
}

TEST_F(ButtonOnPage, TheFaceAndTheEdgeArePaintedInTheButtonColours) {
  QImage raised = test::PaintObject(*button, view);
  EXPECT_TRUE(test::IsColor(raised, 96, 48, kButtonFace));
  EXPECT_TRUE(test::IsColor(raised, 191, 48, kButtonDarkShadow));  // right edge
  EXPECT_TRUE(test::IsColor(raised, 96, 0, kButtonHighlight));     // top edge
  // The lock comes first because only a button in effect can be pressed. The press turns the edge
  // colours round: dark at the top, light at the right.
  button->SetLock(1);
  button->OnLButtonDown(&view, 0, 254, 127);
  QImage sunken = test::PaintObject(*button, view);
  EXPECT_TRUE(test::IsColor(sunken, 96, 0, kButtonDarkShadow));
  EXPECT_TRUE(test::IsColor(sunken, 191, 48, kButtonHighlight));

  // The button is still pressed here, as no release was sent; these checks look at the outline and
  // the face, not at the edge.
  button->SetButtonShape(TButton::kEllipse);
  QImage ellipse = test::PaintObject(*button, view);
  EXPECT_TRUE(test::IsWhite(ellipse, 2, 2));  // outside the outline
  EXPECT_TRUE(test::IsColor(ellipse, 96, 48, kButtonFace));
}

}  // namespace
}  // namespace pellon

#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

TEST_F(ButtonOnPage, ThePropertySheetAppliesOnlyThePageShowingAtOk) {
  test::ScriptedSheets sheets;
  // The sheet takes millimetres, so 20 becomes 200 units. The width of 508 is kept, which moves
  // the right edge to 708.
  sheets.OnPage(0, [](QWidget* page) {
    test::Type(page, "left", QStringLiteral("20"));
    test::Type(page, "objName", QStringLiteral("ok2"));
  });
  button->ShowPropertySheet(&view);
  EXPECT_EQ(button->GetRect(), CRect(200, 0, 708, 254));
  EXPECT_EQ(button->GetObjName(), "ok2");
  EXPECT_TRUE(view.UndoManager().CanUndo());

  // OK is given on another page this time: the two boxes there take effect and the position stays
  // as it was.
  sheets.OnPage(2, [](QWidget* page) {
    test::Find<QCheckBox>(page, "protect")->setChecked(true);
    test::Find<QCheckBox>(page, "noPrint")->setChecked(true);
  });
  button->ShowPropertySheet(&view);
  EXPECT_NE(button->GetLock(), 0);
  EXPECT_TRUE(button->IsNoPrint());
  EXPECT_EQ(button->GetRect(), CRect(200, 0, 708, 254));

  sheets.OnPage(0, [](QWidget* page) { test::Type(page, "left", QStringLiteral("50")); }, CCellProSheet::kCancel);
  button->ShowPropertySheet(&view);
  EXPECT_EQ(button->GetRect(), CRect(200, 0, 708, 254));

  doc.SetProtectionType(1);
  const int asked = sheets.Asked();
  button->ShowPropertySheet(&view);
  EXPECT_EQ(sheets.Asked(), asked);  // no sheet in a protected document
}

}  // namespace
}  // namespace pellon
