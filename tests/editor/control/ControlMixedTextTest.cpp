// Body text that mixes Chinese and western characters, typed paragraph by paragraph through the control: every
// half-width character (digits, ".", Latin letters, the blank) advances as half-width in every paragraph, on the
// laid-out rows and in the printed PDF.

#include <QApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/Ansi.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/win/Folders.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

constexpr int kInsertTextAtTail = 58;
constexpr int kGetPageCount = 430;
constexpr int kParagraphs = 90;

std::string Paragraph(int n) {
  return "第" + std::to_string(n) + "行 病程记录：患者发热三天，体温38.5℃，咳嗽咳痰。Line " + std::to_string(n);
}

// One laid-out character: its cell code and its advance (0.1 mm, from the run's character positions).
struct Advance {
  unsigned code = 0;
  int width = 0;
};

std::vector<Advance> RowAdvances(CTableView* view, CTextRow* row) {
  std::vector<Advance> advances;
  for (CSentence* run : row->Runs()) {
    const std::string_view text = run->Text();
    const size_t from = run->StartsWithParaMark() ? 2 : 0;
    for (size_t at = from; at + 1 < text.size(); at += 2) {
      const unsigned code = static_cast<unsigned char>(text[at]) | (static_cast<unsigned char>(text[at + 1]) << 8);
      const int width = run->GetCharPos(view, static_cast<int>(at) + 2).x - run->GetCharPos(view, static_cast<int>(at)).x;
      advances.push_back({code, width});
    }
  }
  return advances;
}

class MixedText : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    if (HasFatalFailure()) return;
    for (int n = 1; n <= kParagraphs; ++n) Call(kInsertTextAtTail, {Variant((n > 1 ? "\r\n" : "") + Paragraph(n))});
  }

  // Every row of the body text, page after page.
  std::vector<CTextRow*> BodyRows() {
    std::vector<CTextRow*> rows;
    CTextTool* tool = control->BodyTextTool();
    for (int i = 0; CTextObj* body = tool->FindBodyObj(control->View(), i); ++i) {
      rows.insert(rows.end(), body->Rows().begin(), body->Rows().end());
    }
    return rows;
  }
};

TEST_F(MixedText, EveryParagraphAdvancesItsCharactersAsTheFirstDoes) {
  const std::vector<CTextRow*> rows = BodyRows();
  ASSERT_EQ(static_cast<int>(rows.size()), kParagraphs) << "one row a paragraph";
  std::map<unsigned, int> first;
  for (const Advance& a : RowAdvances(control->View(), rows.front())) first.emplace(a.code, a.width);
  const int fullWidth = first.at(static_cast<unsigned char>(Ansi("病")[0]) |
                                 (static_cast<unsigned char>(Ansi("病")[1]) << 8));
  for (const char c : std::string("0123456789. Line")) {
    if (first.count(static_cast<unsigned char>(c)) == 0) continue;
    EXPECT_LT(first.at(static_cast<unsigned char>(c)) * 3, fullWidth * 2) << "'" << c << "' is half-width";
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    if (r > 0) {
      EXPECT_EQ(rows[r]->GetRowPlainText().substr(0, 1), std::string("\r")) << "each row begins its paragraph";
    }
    int compared = 0;
    for (const Advance& a : RowAdvances(control->View(), rows[r])) {
      const auto known = first.find(a.code);
      if (known == first.end()) continue;
      // Positions are rounded to 0.1 mm from the row's start, so one advance may differ by that much.
      EXPECT_NEAR(a.width, known->second, 1) << "character " << a.code;
      ++compared;
    }
    EXPECT_GE(compared, 33);
    for (CSentence* run : rows[r]->Runs()) {
      std::string text(run->Text());
      if (run->StartsWithParaMark()) text.erase(0, 2);
      for (size_t at = 0; at + 1 < text.size(); at += 2) {
        EXPECT_EQ(static_cast<unsigned char>(text[at]) < 0x80, run->IsWesternText())
            << "a run holds characters of one kind";
      }
    }
  }
}

TEST_F(MixedText, ThePdfKeepsTheWesternWordsTogetherOnEveryLine) {
  const QString extractor = QStandardPaths::findExecutable("pdftotext");
  if (extractor.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const std::string path = platform::TempFolder() + "/mixed-text.pdf";
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    ASSERT_GT(control->View()->PrintPages(printer, {}), 0);
  }
  QProcess process;
  process.start(extractor, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path),
                            QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  int found = 0;
  for (int n = 1; n <= kParagraphs; ++n) {
    SCOPED_TRACE("paragraph " + std::to_string(n));
    const QString line = QStringLiteral("第%1行").arg(n);
    QString shown;
    for (const QString& l : lines) {
      if (l.contains(line)) shown = l;
    }
    ASSERT_FALSE(shown.isEmpty()) << text.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("38.5"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Line %1").arg(n))) << shown.toStdString();
    ++found;
  }
  EXPECT_EQ(found, kParagraphs);
}

// A control in a host widget of 800 x 600, shown.
struct ShownControl {
  ShownControl() {
    if (control->CreateControlWindow(&host, &window) != platform::S_OK) window = nullptr;
    if (window == nullptr) return;
    host.resize(800, 600);
    window->resize(host.size());
    host.show();
  }
  ~ShownControl() { control->DestroyControlWindow(); }
  // Appends paragraphs 1 to `count` to the body text through the host's call.
  bool AppendParagraphs(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += (n > 1 ? "\r\n" : "") + Paragraph(n);
    platform::Variant result;
    return control->Invoke(kInsertTextAtTail, platform::DISPATCH_METHOD, {Variant(text)}, &result, nullptr) ==
           platform::S_OK;
  }
  ShownControl(const ShownControl&) = delete;
  ShownControl& operator=(const ShownControl&) = delete;
  QWidget host;
  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  QWidget* window = nullptr;
};

int FirstPageInWindow(const CTableView& view, const CWorkForm& form) {
  for (int i = 0; i < form.GetPageCount(); ++i) {
    if (view.IsPageInWindow(form.GetPage(i))) return i;
  }
  return -1;
}

// Every body text object of the pages in the window and of the pages above them is laid out: none waits, and
// each ends inside its page.
bool WindowAndAboveLaidOut(const CTableView& view, const CWorkForm& form) {
  const int first = FirstPageInWindow(view, form);
  if (first < 0) return false;
  bool laidOut = true;
  for (int i = 0; i < form.GetPageCount() && (i <= first || view.IsPageInWindow(form.GetPage(i))); ++i) {
    for (const CTextObj* body : form.GetPage(i)->BodyObjs()) {
      const CTextRow* last = body->GetLastRow();
      const bool inside = last == nullptr || last->GetBottom() <= body->GetRect().Height();
      EXPECT_FALSE(body->NeedsLayout()) << "page " << i;
      EXPECT_TRUE(inside) << "page " << i;
      laidOut = laidOut && !body->NeedsLayout() && inside;
    }
  }
  return laidOut;
}

// Enter at the start of a long record lays out the pages in the window at once and the others when they are
// needed: a call from the host, printing, or the pages coming into the window find them laid out.
TEST(TypingLayout, PagesOutsideTheWindowAreLaidOutBeforeTheHostPrintingOrPaintingSeesThem) {
  for (const int use : {0, 1, 2, 3}) {
    SCOPED_TRACE(use == 0 ? "host call" : use == 1 ? "printing" : use == 2 ? "painting" : "saving from the frame");
    ShownControl hosted;
    ASSERT_NE(hosted.window, nullptr);
    QWidget* window = hosted.window;
    platform::ComPtr<CPellonOCX>& control = hosted.control;
    std::string text;
    for (int n = 1; n <= 600; ++n) text += (n > 1 ? "\r\n" : "") + Paragraph(n);
    platform::Variant result;
    ASSERT_EQ(control->Invoke(kInsertTextAtTail, platform::DISPATCH_METHOD, {Variant(text)}, &result, nullptr),
              platform::S_OK);
    CTableView* view = control->View();
    CWorkForm* form = view->GetCurWorkForm();
    const int pages = form->GetPageCount();
    ASSERT_GE(pages, 10);
    CTextTool* tool = control->BodyTextTool();
    tool->SetCaretOffset(view, 0);
    for (int i = 0; i < 60; ++i) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(control->Frame(), &enter);
    }
    // The first Enter also gives the record's first paragraph its mark (an empty line stays above the caret).
    constexpr int kAfterEnters = 2 + 60 * 2;
    ASSERT_EQ(tool->GetCaretOffset(view), kAfterEnters) << "the keys reached the text";
    EXPECT_TRUE(form->IsBodyLayoutDeferred()) << "pages outside the window wait";
    // Moving the caret by a character or a row lays out at most the next page's text: the pages below wait on.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
      QKeyEvent move(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(control->Frame(), &move);
      if (key == Qt::Key_Down) { EXPECT_GT(tool->GetCaretOffset(view), kAfterEnters) << "a row down"; }
    }
    EXPECT_EQ(tool->GetCaretOffset(view), kAfterEnters) << "back where it was";
    EXPECT_TRUE(form->IsBodyLayoutDeferred()) << "pages below the window still wait";
    int seen = 0;
    if (use == 0) {
      ASSERT_EQ(control->Invoke(kGetPageCount, platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
      seen = result.ToI4();
    } else if (use == 1) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(platform::TempFolder() + "/typing-layout.pdf"));
      seen = view->PrintPages(printer, {});
    } else if (use == 3) {
      ASSERT_TRUE(control->Frame()->SaveFile(platform::TempFolder() + "/typing-layout.plq"));
      seen = form->GetPageCount();
    } else {
      // Painting lays out what the window shows and the pages before it; the pages below it go on waiting,
      // scrolled into the window they are laid out before they are painted, and a host's call lays out the rest.
      window->grab();
      EXPECT_TRUE(WindowAndAboveLaidOut(*view, *form));
      EXPECT_TRUE(form->IsBodyLayoutDeferred()) << "pages below the window still wait";
      bool waiting = false;
      for (int i = 0; CTextObj* body = form->FindTextObjByIndex(i); ++i) waiting = waiting || body->NeedsLayout();
      EXPECT_TRUE(waiting);
      QScrollBar* bar = control->Frame()->verticalScrollBar();
      bar->setValue(bar->maximum() / 2);
      window->grab();
      const int firstShown = FirstPageInWindow(*view, *form);
      EXPECT_GT(firstShown, 2) << "scrolled down " << bar->maximum() << " " << form->GetPageCount();
      EXPECT_TRUE(WindowAndAboveLaidOut(*view, *form));
      ASSERT_EQ(control->Invoke(kGetPageCount, platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
      seen = result.ToI4();
    }
    EXPECT_FALSE(form->IsBodyLayoutDeferred());
    for (int i = 0; CTextObj* body = form->FindTextObjByIndex(i); ++i) {
      EXPECT_FALSE(body->NeedsLayout()) << "body text " << i;
      const CTextRow* last = body->GetLastRow();
      if (last != nullptr) {
        EXPECT_LE(last->GetBottom(), body->GetRect().Height()) << "body text " << i;
      }
    }
    tool->RelayoutBodyText(view, true);
    EXPECT_GT(seen, pages) << "60 more rows make more pages";
    EXPECT_EQ(seen, form->GetPageCount()) << "as many pages as a full layout makes";
  }
}

// Page Down from the start of a record whose later pages wait puts the caret on text laid out in the window,
// and Shift with the caret keys selects over laid-out text: nothing before the caret's page waits.
TEST(TypingLayout, PageDownAndShiftMovesIntoWaitingPagesFindTheirTextLaidOut) {
  ShownControl hosted;
  ASSERT_NE(hosted.window, nullptr);
  ASSERT_TRUE(hosted.AppendParagraphs(600));
  CTableView* view = hosted.control->View();
  CWorkForm* form = view->GetCurWorkForm();
  CTextTool* tool = hosted.control->BodyTextTool();
  tool->SetCaretOffset(view, 0);
  COFrame* frame = hosted.control->Frame();
  for (int i = 0; i < 60; ++i) QTest::keyClick(frame, Qt::Key_Return);
  ASSERT_TRUE(form->IsBodyLayoutDeferred());
  const auto nothingWaitsThroughCaret = [&] {
    for (int i = 0; i <= tool->Caret().obj; ++i) {
      if (form->FindTextObjByIndex(i)->NeedsLayout()) return false;
    }
    return true;
  };
  for (int i = 0; i < 6; ++i) QTest::keyClick(frame, Qt::Key_PageDown);
  EXPECT_GT(tool->Caret().obj, 2) << "pages down";
  EXPECT_TRUE(nothingWaitsThroughCaret());
  EXPECT_TRUE(form->IsBodyLayoutDeferred()) << "the pages below the window still wait";
  for (int i = 0; i < 50; ++i) QTest::keyClick(frame, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(nothingWaitsThroughCaret());
  EXPECT_TRUE(tool->HasSelection(view));
  // Scrolled further down by the scroll bar and clicked before any paint: the click finds laid-out text.
  const int before = tool->Caret().obj;
  QScrollBar* bar = frame->verticalScrollBar();
  bar->setValue(std::min(bar->maximum(), bar->value() + 5000));
  QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(frame->viewport()->width() / 2, frame->viewport()->height() / 2));
  EXPECT_GT(tool->Caret().obj, before) << "the click moved the caret down";
  EXPECT_TRUE(nothingWaitsThroughCaret());
}

// A page scrolled partly out of the window still shows the rows at the window's top and bottom edges (the rows
// wholly outside it are not drawn), at every scroll position of a few rows' steps.
TEST(TypingLayout, RowsAtTheEdgesOfTheWindowArePainted) {
  ShownControl hosted;
  ASSERT_NE(hosted.window, nullptr);
  ASSERT_TRUE(hosted.AppendParagraphs(200));
  COFrame* frame = hosted.control->Frame();
  // A key gives the scroll bars the new length.
  QTest::keyClick(frame, Qt::Key_Right);
  QScrollBar* bar = frame->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 2000);
  const auto inkIn = [](const QImage& image, int top, int bottom) {
    int dark = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
      for (int x = image.width() / 5; x < image.width() / 2; ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return dark;
  };
  CTableView* view = hosted.control->View();
  CWorkForm* form = view->GetCurWorkForm();
  // Whether a body text row lies wholly inside a band of the window (client pixels).
  const auto rowInside = [&](int top, int bottom) {
    for (int p = 0; p < form->GetPageCount(); ++p) {
      CTablePage* page = form->GetPage(p);
      if (!view->IsPageInWindow(page)) continue;
      CRect pageRect = page->GetRect();
      view->OffsetRectByOrigin(pageRect);
      for (const CTextObj* body : page->BodyObjs()) {
        CRect bodyRect = body->GetRect();
        view->MMToPixelRect(bodyRect);
        for (const CTextRow* row : body->Rows()) {
          CRect r = row->GetRect();
          view->MMToPixelRect(r);
          const int y0 = pageRect.top + bodyRect.top + r.top;
          const int y1 = pageRect.top + bodyRect.top + r.bottom;
          if (y0 >= top && y1 <= bottom) return true;
        }
      }
    }
    return false;
  };
  int checked = 0;
  for (int value = 300; value < 2000; value += 137) {
    bar->setValue(value);
    const QImage shot = frame->viewport()->grab().toImage();
    SCOPED_TRACE(value);
    const int h = shot.height();
    if (rowInside(0, 40)) {
      EXPECT_GT(inkIn(shot, 0, 40), 0) << "the top edge";
      ++checked;
    }
    if (rowInside(h - 40, h)) {
      EXPECT_GT(inkIn(shot, h - 40, h), 0) << "the bottom edge";
      ++checked;
    }
  }
  EXPECT_GE(checked, 6);
}

// Bad input: pages on which the body text cannot be laid out as it should (narrower than their margins, lower
// than a row, or both). Typing at the start of the record and painting the window end their layouts, and the
// text keeps every character, on pages that are laid out when they are shown and counted.
TEST(TypingLayout, ARecordWhoseLayoutCannotConvergeEndsItsLayoutAndKeepsEveryCharacter) {
  constexpr int kSetPageSize = 14;
  constexpr int kSetPageMargin = 16;
  constexpr int kGetDocText = 432;
  struct Case {
    const char* name;
    int width, height, left, top, right, bottom;
  };
  const Case cases[] = {
      {"narrower than a character", 700, 2970, 330, 250, 330, 250},
      {"lower than a row", 2100, 600, 200, 280, 200, 280},
      {"both", 700, 560, 330, 270, 330, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownControl hosted;
    ASSERT_NE(hosted.window, nullptr);
    QWidget* window = hosted.window;
    platform::ComPtr<CPellonOCX>& control = hosted.control;
    platform::Variant result;
    const auto call = [&](int id, std::vector<Variant> args) {
      EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK) << id;
      return result;
    };
    call(kSetPageSize, {Variant(c.width), Variant(c.height)});
    call(kSetPageMargin, {Variant(c.left), Variant(c.top), Variant(c.right), Variant(c.bottom)});
    std::string text;
    for (int n = 1; n <= 40; ++n) text += (n > 1 ? "\r\n" : "") + Paragraph(n);
    call(kInsertTextAtTail, {Variant(text)});
    CTableView* view = control->View();
    CTextTool* tool = control->BodyTextTool();
    const CRect body = tool->FindBodyObj(view, 0)->GetRect();
    EXPECT_TRUE(body.Width() <= 40 || body.Height() <= 40) << "narrower than a character or lower than a row";
    tool->SetCaretOffset(view, 4);
    for (int i = 0; i < 5; ++i) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(control->Frame(), &enter);
    }
    for (int i = 0; i < 5; ++i) {
      QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
      QApplication::sendEvent(control->Frame(), &back);
    }
    window->grab();
    const int pages = call(kGetPageCount, {}).ToI4();
    EXPECT_GE(pages, 1);
    // The text as the host reads it, paragraph marks left out.
    std::string shown = call(kGetDocText, {}).Str();
    std::string typed = text;
    for (std::string* each : {&shown, &typed}) std::erase_if(*each, [](char c) { return c == '\r' || c == '\n'; });
    EXPECT_TRUE(shown == typed) << shown.size() << " bytes shown of " << typed.size();
    CWorkForm* form = view->GetCurWorkForm();
    EXPECT_FALSE(form->IsBodyLayoutDeferred());
    for (int i = 0; CTextObj* body = form->FindTextObjByIndex(i); ++i) EXPECT_FALSE(body->NeedsLayout()) << i;
  }
}

}  // namespace
}  // namespace pellon::test
