// Named objects through the control's dispatch interface (the control made in this process, so that the test
// can place objects on its pages).

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/ControlHost.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Drives the control through Invoke with numeric ids, then checks the outcome through other
// dispatch calls or directly on the document's objects. Each test starts from a fresh control
// whose first page holds one text frame named Box, placed there without dispatch. Names and texts
// cross the dispatch interface as UTF-8, while the model holds them in code page 936. Several
// methods act on the current selection, so the order of calls within a test matters.
enum Dispid : int {
  kOnEditUndo = 68,
  kSetCurObjName = 294,
  kGetCurObjName = 295,
  kSelectObject = 298,
  kLockObject = 372,
  kGetBelongPageIndex = 394,
  kSetObjectTop = 415,
  kSetObjectHeight = 417,
  kSetObjectPrint = 466,
  kDelectObject = 563,
  kEmptyWorkForm = 57,
  kAddNewPage = 55,
  kGetPageCount = 430,
  kSetObjectProtectType = 471,
  kGetObjectProtectType = 472,
  kGetAllAliasCount = 514,
  kGetAliasByIndex = 515,
  kGetAllAlias = 561,
  kSetPageHeader = 26,
  kSetPageFooter = 27,
  kDelPageHeader = 28,
  kGetPageHeader = 30,
  kGetPageFooter = 31,
  kSetTextFrameString = 409,
  kInsertTextAtObjHead = 426,
  kInsertTextAtObjTail = 427,
  kOnNewFile = 65,
  kSetMimeFileString = 440,
  kGetMimeFileString = 441,
  kNewImage = 53,
  kOnLockSelObj = 125,
  kOnAbsoluteLockSelObj = 126,
  kFollowCurObj = 428,
};

class NamedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
    CPellonData* doc = control->Document();
    page = doc->GetWorkForm(0)->GetPage(0);
    // Left 100, top 200, right 600, bottom 500: the geometry test relies on this height of 300.
    box = new CTextFrame(doc, CRect(100, 200, 600, 500));
    box->SetObjName("Box");
    ASSERT_TRUE(page->AddObject(control->View(), box, false));
  }
  void TearDown() override { control->DestroyControlWindow(); }
  // Checks only that the dispatch itself succeeded; a method's own refusal comes back in the
  // result, which each test judges. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value.
  Variant Call(int id, std::vector<Variant> args = {}) {
    Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
    return result;
  }

  // Declared before the control, so it is destroyed after the control reference is released.
  QWidget host;
  platform::ComPtr<CPellonOCX> control;
  // Borrowed pointers, which the fixture never deletes. Tests that delete Box, empty the form or
  // load another document do not use them afterwards.
  CTablePage* page = nullptr;
  CTextFrame* box = nullptr;
};

TEST_F(NamedObjects, SelectingByNameMakesTheCurrentObject) {
  EXPECT_EQ(Call(kGetCurObjName).Str(), "");
  EXPECT_FALSE(Call(kSelectObject, {Variant("")}).ToBool());
  EXPECT_FALSE(Call(kSelectObject, {Variant("nothing")}).ToBool());
  ASSERT_TRUE(Call(kSelectObject, {Variant("box")}).ToBool());  // names compare without case
  EXPECT_EQ(Call(kGetCurObjName).Str(), "Box");
  // Renames whatever is selected, here Box from the selection above.
  Call(kSetCurObjName, {Variant("签名框")});
  EXPECT_EQ(Call(kGetCurObjName).Str(), "签名框");
  EXPECT_EQ(Call(kGetBelongPageIndex, {Variant("签名框")}).ToI4(), 0);
  // The old name no longer finds a page, so the object was renamed and not copied; -1 stands for
  // no such object, as page indexes start at 0.
  EXPECT_EQ(Call(kGetBelongPageIndex, {Variant("Box")}).ToI4(), -1);
}

TEST_F(NamedObjects, TopAndHeightMoveAndSizeTheObject) {
  EXPECT_FALSE(Call(kSetObjectTop, {Variant("Box"), Variant(1000)}).ToBool());  // applied
  // Moving the top keeps the height: 1000 + 300 gives the bottom 1300.
  EXPECT_EQ(box->GetRect(), CRect(100, 1000, 600, 1300));
  EXPECT_FALSE(Call(kSetObjectHeight, {Variant("Box"), Variant(50)}).ToBool());
  // Sizing keeps the top: 1000 + 50 gives 1050.
  EXPECT_EQ(box->GetRect(), CRect(100, 1000, 600, 1050));
  EXPECT_TRUE(Call(kSetObjectHeight, {Variant("Box"), Variant(0)}).ToBool());  // nothing applied
  EXPECT_EQ(box->GetRect().Height(), 50);
  // An unknown name gives the same TRUE as a refused height, so these two methods answer the other
  // way round from LockObject, where FALSE means not found.
  EXPECT_TRUE(Call(kSetObjectTop, {Variant("missing"), Variant(5)}).ToBool());
}

TEST_F(NamedObjects, LockPrintAndDelete) {
  ASSERT_TRUE(Call(kLockObject, {Variant("Box"), Variant(short{1})}).ToBool());
  EXPECT_EQ(box->GetLock(), 1);
  EXPECT_FALSE(Call(kLockObject, {Variant("missing"), Variant(short{1})}).ToBool());
  EXPECT_TRUE(Call(kSetObjectPrint, {Variant("Box"), Variant(false)}).ToBool());
  // Selected first, so that the empty current name after the deletion shows that the selection was
  // dropped as well.
  ASSERT_TRUE(Call(kSelectObject, {Variant("Box")}).ToBool());
  ASSERT_TRUE(Call(kDelectObject, {Variant("Box")}).ToBool());
  EXPECT_EQ(page->FindObjByName("Box"), nullptr);
  EXPECT_EQ(Call(kGetCurObjName).Str(), "");
  EXPECT_FALSE(Call(kDelectObject, {Variant("Box")}).ToBool());
}

TEST_F(NamedObjects, ProtectTypesLockAndUnlockByNameOrSelection) {
  // PageHead is accepted as a name even without such an object, whereas LockObject answers FALSE
  // for an ordinary unknown name.
  EXPECT_TRUE(Call(kLockObject, {Variant("PageHead"), Variant(short{1})}).ToBool());  // no header: still TRUE
  // An empty name stands for the selection, so this must run before Box is selected further down.
  EXPECT_FALSE(Call(kSetObjectProtectType, {Variant(""), Variant(short{1})}).ToBool());  // nothing selected
  // A text frame reports its lock as on or off.
  ASSERT_TRUE(Call(kSetObjectProtectType, {Variant("Box"), Variant(short{2})}).ToBool());
  EXPECT_EQ(Call(kGetObjectProtectType, {Variant("Box")}).ToI2(), 1);
  ASSERT_TRUE(Call(kSetObjectProtectType, {Variant("Box"), Variant(short{1})}).ToBool());
  // Types 1 and 2 both read back as 1, so a caller cannot tell them apart on a text frame.
  EXPECT_EQ(Call(kGetObjectProtectType, {Variant("Box")}).ToI2(), 1);
  ASSERT_TRUE(Call(kSelectObject, {Variant("Box")}).ToBool());
  ASSERT_TRUE(Call(kSetObjectProtectType, {Variant(""), Variant(short{0})}).ToBool());
  EXPECT_EQ(Call(kGetObjectProtectType, {Variant("")}).ToI2(), 0);
  // An unknown name reads as 0, the same answer as for an unlocked object.
  EXPECT_EQ(Call(kGetObjectProtectType, {Variant("missing")}).ToI2(), 0);
}

TEST_F(NamedObjects, EmptyingTheWorkFormLeavesOneEmptyPage) {
  Call(kAddNewPage);
  ASSERT_EQ(Call(kGetPageCount).ToI2(), 2);
  Call(kEmptyWorkForm);
  EXPECT_EQ(Call(kGetPageCount).ToI2(), 1);
  // The page is fetched again from the work form, since the fixture's pointer need not be the page
  // that remains.
  EXPECT_EQ(control->WorkForm()->GetPage(0)->FindObjByName("Box"), nullptr);
}

TEST_F(NamedObjects, TheAliasListHoldsTheNamedFields) {
  EXPECT_EQ(Call(kGetAliasByIndex, {Variant(short{0})}).Str(), "");  // not filled yet
  // Asking for the count fills the list that GetAliasByIndex reads; the same index 0 gave an empty
  // string just before.
  EXPECT_EQ(Call(kGetAllAliasCount).ToI2(), 1);
  EXPECT_EQ(Call(kGetAliasByIndex, {Variant(short{0})}).Str(), "Box");
  // With one name only index 0 is valid; -1 and 1 on either side give an empty string, not a
  // failed call.
  EXPECT_EQ(Call(kGetAliasByIndex, {Variant(short{-1})}).Str(), "");
  EXPECT_EQ(Call(kGetAliasByIndex, {Variant(short{1})}).Str(), "");
  auto* second = new CTextFrame(control->Document(), CRect(100, 800, 600, 900));
  // Set directly on the model, so the name must be converted first; names passed through Call are
  // given as UTF-8.
  second->SetObjName(platform::Utf8ToCp936("诊断"));
  ASSERT_TRUE(page->AddObject(control->View(), second, false));
  // The second frame appears without another count call, so this method does not depend on the
  // list filled earlier.
  EXPECT_EQ(Call(kGetAllAlias).Str(), "Box,诊断");
}

TEST_F(NamedObjects, TextOfANamedTextFrame) {
  ASSERT_TRUE(Call(kSetTextFrameString, {Variant("Box"), Variant("体温正常")}).ToBool());
  EXPECT_EQ(platform::Cp936ToUtf8(box->GetPlainText()), "体温正常");
  ASSERT_TRUE(Call(kInsertTextAtObjTail, {Variant("box"), Variant("。")}).ToBool());
  ASSERT_TRUE(Call(kInsertTextAtObjHead, {Variant("Box"), Variant("今日")}).ToBool());
  // Head text, original text and tail text in that order, although the tail was inserted first.
  EXPECT_EQ(platform::Cp936ToUtf8(box->GetPlainText()), "今日体温正常。");
  EXPECT_FALSE(Call(kInsertTextAtObjTail, {Variant("missing"), Variant("x")}).ToBool());
  // Unlike the insert methods, this one answers TRUE for an unknown name, so TRUE alone does not
  // prove that a text was set.
  EXPECT_TRUE(Call(kSetTextFrameString, {Variant("missing"), Variant("x")}).ToBool());
}

TEST_F(NamedObjects, PageHeaderAndFooterTexts) {
  EXPECT_EQ(Call(kGetPageHeader).Str(), "");
  Call(kSetPageHeader, {Variant("第一人民医院"), Variant(short{1})});
  CBasicObj* header = control->WorkForm()->GetPageHead();
  ASSERT_NE(header, nullptr);
  Call(kSetPageHeader, {Variant("第二人民医院"), Variant(short{1})});
  EXPECT_EQ(control->WorkForm()->GetPageHead(), header);  // the one header is updated
  EXPECT_EQ(Call(kGetPageHeader).Str(), "第二人民医院");
  auto* band = dynamic_cast<CTextObj*>(header);
  // Stops the test before front() could be called on an empty row list.
  ASSERT_TRUE(band != nullptr && !band->Rows().empty());
  EXPECT_EQ(band->Rows().front()->GetRowAttrib().Alignment, 1);
  EXPECT_EQ(Call(kGetPageFooter).Str(), "");
  Call(kSetPageFooter, {Variant("第1页"), Variant(short{2})});
  EXPECT_EQ(Call(kGetPageFooter).Str(), "第1页");

  const std::string mime = Call(kGetMimeFileString).Str();
  Call(kOnNewFile);
  // The new file has no header, so the texts found after loading can only come from the MIME
  // string.
  EXPECT_EQ(Call(kGetPageHeader).Str(), "");
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  EXPECT_EQ(Call(kGetPageHeader).Str(), "第二人民医院");
  EXPECT_EQ(Call(kGetPageFooter).Str(), "第1页");

  Call(kDelPageHeader);
  EXPECT_EQ(control->WorkForm()->GetPageHead(), nullptr);
  EXPECT_EQ(Call(kGetPageHeader).Str(), "");
}

TEST_F(NamedObjects, PicturesFromBitmapFilesBecomeTheSelectedObject) {
  const std::string bmp = TempPath("seal.bmp");
  // 40 by 20 pixels, unlike the 500 by 200 rectangle passed later, which shows that the object's
  // size comes from the arguments.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(bmp), "BMP"));
  const size_t before = page->Objects().size();
  EXPECT_FALSE(Call(kFollowCurObj, {Variant(true)}).ToBool());  // nothing selected

  struct Case {
    std::string path;
    bool inserted;
  };
  // Only seal.bmp is written by this test; the other two paths must leave the page's object count
  // unchanged.
  const std::vector<Case> cases = {{TempPath("none.bmp"), false}, {TempPath("seal.png"), false}, {bmp, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const size_t count = page->Objects().size();
    Call(kNewImage, {Variant(100), Variant(200), Variant(600), Variant(400), Variant(c.path)});
    EXPECT_EQ(page->Objects().size(), count + (c.inserted ? 1 : 0));
  }
  ASSERT_EQ(page->Objects().size(), before + 1);
  ASSERT_EQ(control->View()->Selection().size(), 1u);
  // Inserting a picture also selects it, which the naming and following calls below depend on.
  CBasicObj* image = static_cast<CBasicObj*>(control->View()->Selection().front());
  EXPECT_EQ(image->GetRect(), CRect(100, 200, 600, 400));
  // A framed picture: it takes a name, by which the host then addresses it.
  Call(kSetCurObjName, {Variant("Plov")});
  EXPECT_EQ(image->GetObjName(), "Plov");
  EXPECT_EQ(image->GetRuntimeClass()->name, std::string("CFrameImage"));
  // Following the text takes it off the page into the body text.
  EXPECT_TRUE(Call(kFollowCurObj, {Variant(true)}).ToBool());
  EXPECT_FALSE(page->ContainsObj(image));
  EXPECT_EQ(image->GetRect().TopLeft(), CPoint(0, 0));
  Call(kOnEditUndo);
  // Undo puts the same object back, so the pointer taken before is still the one on the page, with
  // its old rectangle.
  ASSERT_TRUE(page->ContainsObj(image));
  EXPECT_EQ(image->GetRect(), CRect(100, 200, 600, 400));

  // Both lock commands take no name and act on the selection, so the image is selected explicitly
  // after the undo.
  control->View()->SelectObj(image, false);
  Call(kOnLockSelObj);
  EXPECT_EQ(image->GetLock(), CBasicObj::kLocked);
  // Applied to an image that is already locked, this raises the lock to the permanent level.
  Call(kOnAbsoluteLockSelObj);
  EXPECT_EQ(image->GetLock(), CBasicObj::kLockedForGood);
}

}  // namespace
}  // namespace pellon::test
