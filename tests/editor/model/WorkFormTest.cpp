/*
 * Checks a work form and its pages from layout to storage: margins, page numbers, object names,
 * hit testing, columns, adding and removing pages, the stored layouts of old and current schemas,
 * HTML and bitmap output. Most tests use a new document with one page and a view on its form.
 * Lengths are tenths of a millimetre, so the page measures 2100 by 2970. The archive tests build
 * the expected bytes by hand and compare them with what the classes write or read.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/Dibmap.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// Keeps a name of its own, so that the naming and lookup methods of page and form can be tried on
// plain objects.
class NamedObj : public CBasicObj {
 public:
  using CBasicObj::CBasicObj;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }
  std::string m_name;
};

class WorkFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
  }
  CPellonData doc;
  // Declared after doc because it is built from its address, and so also destroyed before it.
  CTableView view{&doc};
  CWorkForm* form = nullptr;
};

TEST_F(WorkFormFixture, MarginsKeepAtLeastOneMillimetre) {
  // 2100 - 1000 - 1091 leaves 9, less than the 10 that make a millimetre, so all four margins fall
  // back to 200. With 1090 exactly 10 are left and the values are taken, giving a printable strip
  // from 1000 to 1010.
  form->SetMargins(1000, 0, 1091, 0);
  EXPECT_EQ(form->GetMargins(), CRect(200, 200, 200, 200));
  form->SetMargins(1000, 0, 1090, 0);
  EXPECT_EQ(form->GetMargins(), CRect(1000, 0, 1090, 0));
  EXPECT_EQ(form->GetPrintableRect(), CRect(1000, 0, 1010, 2970));
}

TEST(WorkForm, PaperSizes) {
  // Width and height are matched in this order: 2100 x 2970 gives 9, but the same sheet on its
  // side gives 256, as does a size that matches nothing.
  const struct {
    int w, h, code;
  } cases[] = {{2100, 2970, 9}, {2970, 2100, 256}, {2970, 4200, 8}, {1480, 2100, 11}, {1820, 2570, 13}, {1, 1, 256}};
  for (const auto& c : cases) EXPECT_EQ(CWorkForm::PaperSizeFromDims(c.w, c.h), c.code) << c.w << "x" << c.h;
}

TEST_F(WorkFormFixture, PageNumbering) {
  form->AddPage(new CTablePage(&doc));
  form->AddPage(new CTablePage(&doc));
  form->m_pageNumStyle = 1;
  form->m_firstPageNoNum = 1;
  form->m_showTotalPageNum = 1;
  // Adding pages may have set the flag, so it is cleared to show what numbering alone does.
  doc.SetModified(0);
  // The first page takes no number and is left out of the total as well, so three pages give "1/2"
  // and "2/2".
  form->UpdatePageNumbers(&view);
  EXPECT_EQ(form->GetPage(0)->GetPageNumberLabel(), nullptr);
  EXPECT_EQ(form->GetPage(1)->GetPageNumberLabel()->text, "1/2");
  EXPECT_EQ(form->GetPage(2)->GetPageNumberLabel()->text, "2/2");
  EXPECT_EQ(doc.IsModified(), 0);  // numbering never marks the document modified

  form->RemovePage(form->GetPage(2), true);
  form->m_firstPageNoNum = 0;
  form->m_startPageNum = 5;
  // With the start at 5 the total is the last number and not the count of pages: two pages give 5
  // + 2 - 1 = 6.
  form->UpdatePageNumbers(&view);
  EXPECT_EQ(form->GetPage(0)->GetPageNumberLabel()->text, "5/6");
  EXPECT_EQ(form->GetPage(1)->GetPageNumberLabel()->text, "6/6");
}

TEST_F(WorkFormFixture, PageNumberTextsAndPlaces) {
  CTablePage* page = form->GetPage(0);
  // An empty total leaves out the part about the total. A style that is not known falls back to
  // the bare number, even when a total is given.
  const struct {
    int style;
    const char* total;
    const char* text;  // UTF-8
  } texts[] = {
      {1, "", "7"},          {1, "9", "7/9"},     {2, "", "- 7 -"},           {3, "", "7."},
      {4, "9", "( 7/9 )"},   {5, "", "第 7 页"}, {5, "9", "第 7 页  共 9 页"}, {6, "", "·7·"},
      {42, "9", "7"},
  };
  for (const auto& t : texts) {
    page->SetPageNumber(&view, 7, t.style, 5, t.total);
    ASSERT_NE(page->GetPageNumberLabel(), nullptr);
    EXPECT_EQ(page->GetPageNumberLabel()->text, Ansi(t.text)) << t.style;
  }
  // Style 0 takes the label away, and without a view none is made.
  page->SetPageNumber(&view, 7, 0, 5, "");
  EXPECT_EQ(page->GetPageNumberLabel(), nullptr);
  page->SetPageNumber(nullptr, 7, 1, 5, "");
  EXPECT_EQ(page->GetPageNumberLabel(), nullptr);

  // l = 200, r = 1900, head 150, y1 = 2800, m = 1050, c = 1475.
  const struct {
    int position, number;
    CRect rect;
    int alignment;
  } places[] = {
      {0, 1, {200, 75, 650, 150}, 0},        {1, 1, {950, 75, 1150, 150}, 1},
      {2, 1, {1450, 75, 1900, 150}, 2},      {3, 1, {200, 2800, 1100, 3100}, 0},
      {5, 1, {1450, 2800, 1900, 3250}, 2},   {6, 1, {1450, 1363, 2350, 1587}, 1},
      {7, 1, {-250, 1363, 650, 1587}, 1},    {8, 3, {1450, 1363, 2350, 1587}, 1},
      {8, 4, {-250, 1363, 650, 1587}, 1},    {9, 3, {1450, 2800, 2350, 3250}, 1},
      {9, 4, {-250, 2800, 650, 3250}, 1},
  };
  for (const auto& p : places) {
    page->SetPageNumber(&view, p.number, 1, p.position, "");
    ASSERT_NE(page->GetPageNumberLabel(), nullptr) << p.position;
    EXPECT_EQ(page->GetPageNumberLabel()->rect, p.rect) << p.position << " page " << p.number;
    EXPECT_EQ(page->GetPageNumberLabel()->alignment, p.alignment) << p.position;
  }
  // Below the footer band when asked: 120 lower with a footer 120 high.
  form->SetPageFoot(new CBasicObj(CRect(0, 0, 1700, 120), nullptr));
  form->m_pageNumAtFootBottom = 1;
  page->SetPageNumber(&view, 1, 1, 4, "");
  // Position 4 is m minus and plus 450, so 600 to 1500, and its top moves from 2800 to 2920.
  EXPECT_EQ(page->GetPageNumberLabel()->rect, CRect(600, 2920, 1500, 3220));
}

TEST_F(WorkFormFixture, ObjectNames) {
  CTablePage* page = form->GetPage(0);
  auto* table = new NamedObj(CRect(0, 0, 10, 10), nullptr);
  // The name already has a page prefix, with a number of two digits, which has to be replaced as a
  // whole.
  table->m_name = "Page12Table1";
  auto* cell = new NamedObj(CRect(0, 0, 10, 10), nullptr);
  cell->m_name = "Cell";
  auto* unnamed = new NamedObj(CRect(0, 0, 10, 10), nullptr);
  page->AddObject(&view, table, false);
  page->AddObject(&view, cell, false);
  page->AddObject(&view, unnamed, false);
  // Unlike numbering the pages, adding an object does mark the document modified.
  EXPECT_EQ(doc.IsModified(), 1);
  int counter = 4;
  page->NameUnnamedObjects(&counter);
  // The counter goes up for each object, named or not: from 4 past three objects to 7. Only the
  // third has no name, so it becomes Obj7.
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(unnamed->m_name, "Obj7");
  // An existing page prefix gets the new number, and other names get the prefix put in front.
  page->PrefixObjectNames(5);
  EXPECT_EQ(table->m_name, "Page5Table1");
  EXPECT_EQ(cell->m_name, "Page5Cell");
  // Lookup ignores case, but needs the full name with its prefix.
  EXPECT_EQ(page->FindObjByName("page5cell"), cell);
  EXPECT_EQ(form->FindObjectByName("Obj7"), nullptr);
  EXPECT_EQ(form->FindObjectByName("Page5Obj7"), unnamed);
}

TEST_F(WorkFormFixture, ObjectsBehindTheTextNeedTheAltKey) {
  CTablePage* page = form->GetPage(0);
  auto* above = new CBasicObj(CRect(0, 0, 100, 100), nullptr);
  auto* below = new CBasicObj(CRect(200, 0, 300, 100), nullptr);
  // The layer is set before the object is added to the page.
  below->FloatBelowText();
  auto* alsoAbove = new CBasicObj(CRect(50, 50, 150, 150), nullptr);
  page->AddObject(&view, above, false);
  page->AddObject(&view, below, false);
  page->AddObject(&view, alsoAbove, false);
  // The point lies in both the first and the third object; the one added first wins.
  EXPECT_EQ(page->ObjFromPoint(&view, CPoint(60, 60)), above);  // nearest the head of the list
  // Only the object behind the text is here, and a plain search does not report it.
  EXPECT_EQ(page->ObjFromPoint(&view, CPoint(250, 50)), nullptr);
  EXPECT_EQ(page->ObjFromPoint(&view, CPoint(120, 120)), alsoAbove);
}

TEST_F(WorkFormFixture, CollectingAllTextObjectsAddsHeaderAndFooterOnce) {
  // The added page has no body text object, so it contributes nothing to the collection.
  form->AddPage(new CTablePage(&doc));
  auto* head = new CBasicObj;
  auto* foot = new CBasicObj;
  form->SetPageHead(head);
  form->SetPageFoot(foot);
  CObArray objects;
  form->CollectObjsByName("AllTextObj", objects);
  // The first page's body text object, then the footer and the header once.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], form->FindTextObjByIndex(0));
  EXPECT_EQ(objects[1], foot);
  EXPECT_EQ(objects[2], head);
  objects.clear();
  // An empty name matches nothing, although objects without a name exist.
  form->CollectObjsByName("", objects);
  EXPECT_TRUE(objects.empty());
}

TEST_F(WorkFormFixture, ColumnLayout) {
  CTablePage* page = form->GetPage(0);
  // Three body objects and two columns: the first two are resized, the third is left alone.
  page->AddBodyObj(new CTextObj(&doc, 1, 2, 3, 4, page));
  page->AddBodyObj(new CTextObj(&doc, 5, 6, 7, 8, page));
  form->RenumberObjects();
  form->m_columnCount = 2;
  page->LayoutColumns(&doc);
  ASSERT_EQ(page->GetBodyObjCount(), 3);
  // The text area is 1700 wide and the gap 65, so a column gets (1700 - 65) / 2 = 817: the first
  // runs from 200 to 1017, the second from 1082 to 1899.
  EXPECT_EQ(page->GetBodyObj(0)->GetRect(), CRect(200, 200, 1017, 2770));
  EXPECT_EQ(page->GetBodyObj(1)->GetRect(), CRect(1082, 200, 1899, 2770));
  EXPECT_EQ(page->GetBodyObj(2)->GetRect(), CRect(5, 6, 7, 8));
  // A resized object is marked, since its rows were broken for the old width.
  EXPECT_TRUE(page->GetBodyObj(1)->NeedsLayout());

  // One body object and three columns: two new ones, numbered after the largest index.
  CPellonData other;
  other.NewDocument();
  CWorkForm* third = other.GetWorkForm(0);
  third->m_columnCount = 3;
  third->GetPage(0)->LayoutColumns(&other);
  ASSERT_EQ(third->GetPage(0)->GetBodyObjCount(), 3);
  // The object already there has index 0, so the new columns get 1 and 2.
  EXPECT_EQ(third->GetPage(0)->GetBodyObj(1)->GetObjIndex(), 1);
  EXPECT_EQ(third->GetPage(0)->GetBodyObj(2)->GetObjIndex(), 2);

  // The missive header on the first page.
  form->m_columnCount = 1;
  form->m_missiveHeaderHeight = 400;
  page->LayoutColumns(&doc);
  // The larger of header height and top margin counts: 400 moves the column down, while 100 leaves
  // it at 200.
  EXPECT_EQ(page->GetBodyObj(0)->GetRect().top, 400);
  form->m_missiveHeaderHeight = 100;
  page->LayoutColumns(&doc);
  EXPECT_EQ(page->GetBodyObj(0)->GetRect().top, 200);
}

TEST_F(WorkFormFixture, RelayoutDealsBodyObjectsOverPages) {
  CTablePage* first = form->GetPage(0);
  // The document's own body object goes first, so that bodies[0] is the first on the page.
  first->RemoveAllBodyObjs(true);
  auto* second = new CTablePage(&doc);
  form->AddPage(second);
  std::vector<CTextObj*> bodies;
  for (int i = 0; i < 7; ++i) {
    // Already of the size of a column of three, so that dealing them out does not lay their text out again.
    auto* body = new CTextObj(&doc, 0, 0, 523, 2570, nullptr);
    body->AppendRow(new CTextRow);
    bodies.push_back(body);
    (i < 2 ? first : second)->AddBodyObj(body);
  }
  form->RenumberObjects();
  form->m_columnCount = 3;
  // The objects start as two and five on two pages and are dealt out three to a page, keeping
  // their order: 3, 3 and 1.
  form->RelayoutPages(&view);
  ASSERT_EQ(form->GetPageCount(), 3);
  EXPECT_EQ(form->GetPage(0)->GetBodyObj(0), bodies[0]);
  EXPECT_EQ(form->GetPage(0)->GetBodyObj(2), bodies[2]);
  EXPECT_EQ(form->GetPage(1)->GetBodyObj(0), bodies[3]);
  EXPECT_EQ(form->GetPage(2)->GetBodyObj(0), bodies[6]);
  // The last page is filled up to three columns with two new objects, so the indexes run from 0 to
  // 8.
  EXPECT_EQ(form->GetPage(2)->GetBodyObjCount(), 3);
  EXPECT_EQ(form->GetMaxObjIndex(), 8);
  EXPECT_EQ(bodies[6]->GetObjIndex(), 6);
  EXPECT_EQ(bodies[6]->GetPageIndex(), 2);

  // Changing only the page size keeps the distribution, but the resized objects lay their text out again:
  // rows without text do not survive a layout, and the pages left empty are dropped.
  form->SetPageSize(2970, 2100);
  form->RelayoutPages(&view);
  EXPECT_EQ(form->GetPage(0)->GetBodyObj(0), bodies[0]);
  EXPECT_EQ(form->GetPageCount(), 1);
}

TEST_F(WorkFormFixture, RemovingPages) {
  // Null means that nothing was removed. Otherwise a page that remains is returned, here the one
  // after the page removed.
  EXPECT_EQ(form->RemovePage(form->GetPage(0), true), nullptr);  // never the only page
  auto* second = new CTablePage(&doc);
  form->AddPage(second);
  EXPECT_EQ(form->RemovePage(form->GetPage(0), true), second);
  EXPECT_EQ(form->GetPageCount(), 1);
}

// ---- stored forms ----

TEST(PageArchive, Schema2002KeepsTheLayers) {
  // Neither the page nor AddObject needs a document or a view here.
  CTablePage page;
  auto* a = new CBasicObj(CRect(1, 1, 2, 2), nullptr);
  auto* b = new CBasicObj(CRect(3, 3, 4, 4), nullptr);
  auto* c = new CBasicObj(CRect(5, 5, 6, 6), nullptr);
  c->FloatBelowText();
  // Stored order: a, c, b; the layers come back as [a, b] above and [c] below.
  page.AddObject(nullptr, a, false);
  page.AddObject(nullptr, c, false);
  page.AddObject(nullptr, b, false);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&page);
  ArchiveBytes expected;
  expected.NewClass("CTablePage", 2002).Rect(0, 0, 0, 0).I32(0).I32(0).Count(0);
  // The objects above the text are stored together before those below it, each group with its own
  // count, so the order a, c, b becomes a, b and then c.
  expected.Count(2).NewClass("CBasicObj", 2000).Rect(1, 1, 2, 2).I32(0).I32(0);
  // Classes and objects share one numbering in the archive: the page's class is 1, the page 2 and
  // the CBasicObj class 3. Later objects refer back to that 3 instead of storing the class again.
  expected.KnownClass(3).Rect(3, 3, 4, 4).I32(0).I32(0);
  expected.Count(1).KnownClass(3).Rect(5, 5, 6, 6).I32(0).I32(0);
  EXPECT_EQ(out.Bytes(), expected.Bytes());

  platform::Archive in = platform::Archive::Loading(out.Bytes());
  std::unique_ptr<CTablePage> back = in.ReadOwnedObject<CTablePage>();
  ASSERT_EQ(back->Objects().size(), 3u);
  auto it = back->Objects().begin();
  EXPECT_EQ((*it)->GetRect(), CRect(1, 1, 2, 2));
  // The layer comes back from the group an object was stored in.
  EXPECT_TRUE((*it)->IsAboveText());
  ++it;
  EXPECT_EQ((*it)->GetRect(), CRect(3, 3, 4, 4));
  ++it;
  EXPECT_EQ((*it)->GetRect(), CRect(5, 5, 6, 6));
  EXPECT_FALSE((*it)->IsAboveText());
  platform::Archive again = platform::Archive::Storing();
  again.WriteObject(back.get());
  // Writing the page that was read gives the same bytes, so nothing is lost or reordered on the
  // way.
  EXPECT_EQ(again.Bytes(), expected.Bytes());
}

TEST(PageArchive, OlderSchemas) {
  // 2000: base part and object list; 2001: base part, object list, body text array; others: base part only.
  const struct {
    unsigned schema;
    bool withBodies;
    size_t objects;
  } cases[] = {{2000, false, 1}, {2001, true, 1}, {1999, false, 0}};
  for (const auto& c : cases) {
    ArchiveBytes b;
    b.NewClass("CTablePage", c.schema).Rect(0, 0, 0, 0).I32(0).I32(0);
    // The object list is written for the schemas expected to have one; for 1999 the data ends
    // after the base part.
    if (c.objects > 0) b.Count(1).NewClass("CBasicObj", 2000).Rect(1, 2, 3, 4).I32(0).I32(0);
    if (c.withBodies) {
      b.Count(1).NewClass("CTextObj", 2000).Rect(9, 9, 99, 99).I32(0).I32(0).I32(1).Count(0).Count(0);
    }
    platform::Archive in = platform::Archive::Loading(b.Bytes());
    std::unique_ptr<CTablePage> page = in.ReadOwnedObject<CTablePage>();
    EXPECT_EQ(page->Objects().size(), c.objects) << c.schema;
    EXPECT_EQ(page->GetBodyObjCount(), c.withBodies ? 1 : 0) << c.schema;
    // No bytes left over means that the reader took exactly the fields of that schema. One field
    // too many or too few would shift everything stored after a page.
    EXPECT_EQ(in.BytesLeft(), 0u) << c.schema;
    if (c.withBodies) {
      EXPECT_EQ(page->GetBodyObj(0)->m_attrib.LeftInMargin, 5);  // record defaults, empty list
    }
  }
}

// A work form stored with an older schema: the fields its schema holds, with values unlike the defaults.
std::string OldWorkForm(unsigned schema, int columnCount) {
  ArchiveBytes b;
  b.NewClass("CWorkForm", schema).Count(0);  // no pages
  b.I32(77).Str("old").Null().I32(1000).I32(2000).I32(2).I32(10).I32(20).I32(30).I32(40).I32(0x123456);
  b.I32(1).I32(150).Null().Null().I32(3).I32(6).I32(2).I32(1).I32(111).I32(222).I32(9);
  if (schema >= 2001) b.I32(columnCount).I32(70).I32(1).I32(2).I32(0x00FF00).I32(2);
  if (schema >= 2002) b.Str("");  // no password
  if (schema >= 2003) b.Str(Ansi("水印")).Str("Arial").U16(4000).I32(0xFF).I32(1);
  if (schema >= 2004) b.I32(12);
  if (schema >= 2005) b.I32(1).I32(1);
  if (schema >= 2006) b.I32(333);
  return b.Bytes();
}

TEST(WorkFormArchive, EveryOlderSchemaIsRead) {
  for (unsigned schema = 2000; schema <= 2006; ++schema) {
    // A column count of 0 is stored on purpose, to see it corrected on reading.
    platform::Archive in = platform::Archive::Loading(OldWorkForm(schema, 0));
    std::unique_ptr<CWorkForm> form = in.ReadOwnedObject<CWorkForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(in.BytesLeft(), 0u) << schema;
    EXPECT_EQ(form->GetName(), "old");
    EXPECT_EQ(form->GetPageSize(), CSize(1000, 2000));
    EXPECT_EQ(form->GetMargins(), CRect(10, 20, 30, 40));
    EXPECT_EQ(form->m_pageNumLocate, 6);
    EXPECT_EQ(form->m_spare, 9);
    EXPECT_EQ(form->GetPageCount(), 1) << "a work form always has a page";
    EXPECT_EQ(form->m_columnCount, 1) << schema;  // stored 0 reads as 1; 2000 keeps the default
    // A field the schema lacks keeps its default: the gap is 65 for 2000, and the stored 70 from
    // 2001 on. The checks below follow the same pattern.
    EXPECT_EQ(form->m_columnGap, schema >= 2001 ? 70 : 65);
    EXPECT_EQ(form->m_watermark, schema >= 2003 ? Ansi("水印") : "");
    EXPECT_EQ(form->m_watermarkSize, schema >= 2003 ? 4000 : 5000);
    EXPECT_EQ(form->m_showTotalPageNum, schema >= 2005 ? 1 : 0);
    EXPECT_EQ(form->m_missiveHeaderHeight, schema >= 2006 ? 333 : 0);
    // Older files without a counter name their objects; here there are none, so the counter stays.
    EXPECT_EQ(form->m_maxObjIndex, schema >= 2004 ? 12 : 0);
  }
}

TEST(WorkFormArchive, PasswordGoesThroughTheStoredTransform) {
  CPellonData doc;
  doc.NewDocument();
  // Set as clear text in memory; the transform is applied when the form is written and undone when
  // it is read.
  doc.GetWorkForm(0)->m_password = "Sheet pw";
  CPellonData back;
  ASSERT_TRUE(back.LoadFromBytes(doc.SaveToBytes()));
  EXPECT_EQ(back.GetWorkForm(0)->m_password, "Sheet pw");
  // The saved bytes must not hold the password in readable form.
  EXPECT_EQ(doc.SaveToBytes().find("Sheet pw"), std::string::npos);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST_F(WorkFormFixture, HtmlRulesUnderEveryPage) {
  form->AddPage(new CTablePage(&doc));
  const std::string html = form->GetHtml(&view, 0);
  // 2970 tenths of a millimetre at 96 DPI are 1122.5 pixels, rounded to 1123. The second rule
  // stands at twice the rounded height, 2246; rounding the sum would give 2245.
  EXPECT_NE(html.find("TOP: 1123px; HEIGHT: 1px\" SIZE=\"1\">"), std::string::npos);
  EXPECT_NE(html.find("TOP: 2246px; HEIGHT: 1px\" SIZE=\"1\">"), std::string::npos);
}

TEST_F(WorkFormFixture, EmptyingTheWorkForm) {
  form->AddPage(new CTablePage(&doc));
  form->GetPage(0)->AddObject(&view, new CBasicObj(CRect(0, 0, 5, 5), nullptr), false);
  form->GetPage(0)->GetBodyObj(0)->AppendRow(new CTextRow);
  form->SetPageHead(new CBasicObj);
  // The undo entry refers to an object that emptying removes, so the undo list has to be cleared
  // along with it.
  view.UndoManager().AddObjPropUndo({form->GetPage(0)->Objects().front()}, 2);
  form->EmptyWorkForm(&view);
  // One page always stays, with its body text object but without rows.
  EXPECT_EQ(form->GetPageCount(), 1);
  EXPECT_TRUE(form->GetPage(0)->Objects().empty());
  EXPECT_EQ(form->GetPage(0)->GetBodyObj(0)->GetRowCount(), 0);
  EXPECT_EQ(form->GetPageHead(), nullptr);
  EXPECT_EQ(view.UndoManager().GetUndoCount(), 0);
  // The view must end up on the page that is left and not on a removed one.
  EXPECT_EQ(view.GetCurPage(), form->GetPage(0));
}

TEST_F(WorkFormFixture, RenderingAPageIntoABitmap) {
  form->m_watermark = Ansi("样张");
  // The red part is in the low byte, so this is pure red, the colour counted below.
  form->m_watermarkColor = 0x0000FF;
  form->m_watermarkHorizontal = 1;
  // Differs from the screen's value, so the test sees both that the bitmap ignores it and that it
  // is put back.
  view.m_dpiX = view.m_dpiY = 300;  // restored afterwards
  const std::unique_ptr<CDibmap> bitmap = form->GetPage(0)->RenderToBitmap(&view, 50, false, false);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 397);  // half of 794 at the screen's 96 DPI
  // The full height is 1123, and its half is cut down to 561.
  EXPECT_EQ(bitmap->Height(), 561);
  EXPECT_EQ(view.m_dpiX, 300);
  EXPECT_FALSE(view.m_printBackgrounds);
  // Only pixels of exactly pure red count, so blended edges are left out. The limit is loose
  // because the shape of the characters depends on the font.
  int red = 0;
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) red += bitmap->Image().pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  }
  EXPECT_GT(red, 100);
  EXPECT_EQ(CTableView(nullptr).GetDocument(), nullptr);
  // Without a view nothing can be drawn, and the result is null.
  EXPECT_EQ(form->GetPage(0)->RenderToBitmap(nullptr, 100, false, false), nullptr);
}

}  // namespace
}  // namespace pellon
