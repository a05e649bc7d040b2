// Stored documents that hold every kind of placed object of the model, damaged at random: reading never
// crashes or hangs, and whatever is read can be saved again.

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <random>
#include <string>

#include "editor/model/ControlOptions.h"
#include "editor/tables/ChartAxis.h"
#include "editor/tables/TableChart.h"
#include "editor/text/Button.h"
#include "editor/text/DrawObj.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

// Builds the document whose bytes get damaged: a button, a drawn shape, a chart with an axis and a
// text frame, each with content, so that damage can hit the stored form of every one of them.
std::string RichDocumentBytes() {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  view.SetCurWorkForm(doc.GetWorkForm(0));
  CTablePage* page = doc.GetWorkForm(0)->GetPage(0);

  // The objects are created with new and handed to the page by AddObject; nothing here deletes
  // them.
  auto* button = new TButton(&doc, 300, 300, 700, 420);
  button->SetText(&view, "Beep();GotoPage(1);");
  button->SetButtonShape(7);
  button->InsertTextAtHead(&view, Cells("确定"));
  page->AddObject(&view, button, false);

  auto* shape = new CDrawObj(&doc, CRect(800, 300, 1200, 700));
  shape->SetShapeKind(CDrawObj::kStoredData);
  shape->InsertTextAtHead(&view, Cells("形状"));
  page->AddObject(&view, shape, false);

  auto* chart = new CTableChart(&view, 200, 900, 1200, 1500, nullptr);
  auto* axis = new CAxis(nullptr, CRect(50, 150, 750, 500), chart);
  axis->SetValue(&view, 0, "#", 10);
  axis->SetValue(&view, 0, "#", 50);
  axis->SetValue(&view, 1, "#", 100);
  axis->m_categoryLabels = Ansi("一月|二月|");
  chart->AddPart(axis);
  // The scale is worked out once the values 10, 50 and 100 are in and the axis is part of its
  // chart.
  axis->CalcScale(&view);
  page->AddObject(&view, chart, false);

  auto* frame = new CTextFrame(&doc, CRect(300, 1600, 1200, 1900));
  frame->InsertTextAtHead(&view, Cells("阴影文字 shadow"));
  page->AddObject(&view, frame, false);
  SenAttrib shadow;
  shadow.TextEffect = 1;
  // Set after the text is in, so that the attributes reach characters that already exist.
  frame->SetAllSenAttrib(&view, shadow);
  return doc.SaveToBytes();
}

// Shows every page of every work form, as the view does when the document opens.
void PaintEveryPage(CPellonData& doc) {
  CTableView view(&doc);
  QImage image(900, 1200, QImage::Format_RGB32);
  for (CWorkForm* form : doc.WorkForms()) {
    view.SetCurWorkForm(form);
    for (int i = 0; i < form->GetPageCount(); ++i) {
      // One image serves all pages, so it is whitened before each of them.
      image.fill(Qt::white);
      // The context lives for one page only and is gone before the image is filled again.
      platform::DeviceContext dc(image);
      form->GetPage(i)->Draw(&view, &dc);
    }
  }
}

// Each run damages a fresh copy of the good bytes. A file that is refused counts as a proper
// outcome; one that loads is painted, saved, loaded again and saved again.
TEST(RichDocumentDamage, DamagedFilesOpenOrFailCleanlyAndSaveAgain) {
  platform::ScriptedMessageResponder messages;
  const std::string whole = RichDocumentBytes();
  {
    // The undamaged bytes must load and save to themselves first, or the comparisons after damage
    // would prove nothing.
    CPellonData doc;
    ASSERT_TRUE(doc.LoadFromBytes(whole));
    EXPECT_EQ(doc.SaveToBytes(), whole);
  }
  // The fixed seed gives the same damage every time, so the run number in a failure message is
  // enough to repeat it.
  std::mt19937 random(4545);
  const int runs = 1500;
  int loaded = 0;
  for (int run = 0; run < runs; ++run) {
    std::string bytes = whole;
    // One to three edits for each copy.
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // The remainder needs a length above zero, which the refill at the end of each edit
      // guarantees.
      const size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.erase(at, 1 + random() % 8); break;
        // Cuts the file off after position at, keeping at least one byte.
        case 2: bytes.resize(at + 1); break;
        default: {
          // 0x7FFFFFF0 to 0x7FFFFFFF, the top of the signed 32-bit range: a count or coordinate
          // hit by it becomes huge. With fewer than four bytes left the edit does nothing.
          const std::uint32_t huge = 0x7FFFFFF0u + random() % 16;
          if (at + 4 <= bytes.size()) std::memcpy(&bytes[at], &huge, 4);
          break;
        }
      }
      // Erasing from position 0 of a very short text can leave nothing.
      if (bytes.empty()) bytes = "x";
    }
    CPellonData doc;
    if (doc.LoadFromBytes(bytes)) {
      ++loaded;
      PaintEveryPage(doc);
      CPellonData again;
      const std::string saved = doc.SaveToBytes();
      // What was loaded may differ from the damaged bytes, so the save is not compared with them;
      // it only has to load and then save to the same bytes.
      EXPECT_TRUE(again.LoadFromBytes(saved)) << "run " << run;
      EXPECT_EQ(again.SaveToBytes(), saved) << "run " << run;
    }
  }
  // If every damaged file were refused, the painting and saving checks would never have run.
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace pellon
