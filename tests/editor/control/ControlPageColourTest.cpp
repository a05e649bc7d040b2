// The page colour, the row lines of the body text and the revision counts through the dispatch interface.

#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/WorkForm.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Tests call the control by these numbers rather than by name, so they fail if an identifier moves
// even though its method still works. The entries follow no numeric order; a new one needs the
// number the control answers to.
enum Dispid : int {
  kInsertTextAtTail = 58,
  kInsertTextAtHead = 59,
  kSetCurUser = 301,
  kSetEmendState = 304,
  kPrevFindEmend = 307,
  kNextFindEmend = 308,
  kGetSelectedText = 442,
  kSetPageColor = 317,
  kShowPageRowLine = 373,
  kIsShowPageRowLine = 374,
  kSetPageRowLineColor = 375,
  kGetPageRowLineColor = 376,
  kSetBase64DocString = 556,
  kGetBase64DocString = 557,
  kGetAllEmendCount = 445,
  kGetSelSenEmender = 547,
};

class ControlPageColour : public InProcessControlTest {};

TEST_F(ControlPageColour, PageColourGoesToTheWorkForm) {
  Call(kSetPageColor, {Variant(0x00E0FF)});
  // The three bytes 00, E0 and FF differ, so a swap of the outer channels would show as 0xFFE000.
  // The value must arrive exactly as passed.
  EXPECT_EQ(control->WorkForm()->m_groundColor, 0x00E0FFu);
  // A plain colour must not bring a background object into being; the two are separate properties
  // of the work form.
  EXPECT_EQ(control->WorkForm()->GetBackgroundObj(), nullptr);
}

TEST_F(ControlPageColour, RowLinesAreSwitchedAndColouredApart) {
  EXPECT_FALSE(Call(kIsShowPageRowLine).ToBool());
  Call(kShowPageRowLine, {Variant(true)});
  EXPECT_TRUE(Call(kIsShowPageRowLine).ToBool());
  Call(kSetPageRowLineColor, {Variant(0x0000FF)});
  EXPECT_EQ(Call(kGetPageRowLineColor).ToI4(), 0x0000FF);
  EXPECT_TRUE(Call(kIsShowPageRowLine).ToBool());
  Call(kShowPageRowLine, {Variant(false)});
  EXPECT_FALSE(Call(kIsShowPageRowLine).ToBool());
  EXPECT_EQ(Call(kGetPageRowLineColor).ToI4(), 0x0000FF);
}

TEST_F(ControlPageColour, PageColourAndRowLinesTravelWithTheDocument) {
  Call(kInsertTextAtTail, {Variant(std::string("第一行"))});
  Call(kSetPageColor, {Variant(0x00E0FF)});
  Call(kShowPageRowLine, {Variant(true)});
  Call(kSetPageRowLineColor, {Variant(0x0000FF)});
  Variant stored;
  // Invoked directly to keep the answer in a Variant that goes back unchanged as the argument of
  // the load below.
  ASSERT_EQ(control->Invoke(kGetBase64DocString, platform::DISPATCH_METHOD, {}, &stored, nullptr), platform::S_OK);
  ASSERT_FALSE(stored.Str().empty());
  // The switch and the page colour are moved away from their stored values first, so the later
  // expectations can be met only if loading brings them back.
  Call(kShowPageRowLine, {Variant(false)});
  Call(kSetPageColor, {Variant(0xFFFFFF)});
  ASSERT_TRUE(Call(kSetBase64DocString, {stored}).ToBool());
  EXPECT_EQ(control->WorkForm()->m_groundColor, 0x00E0FFu);
  EXPECT_TRUE(Call(kIsShowPageRowLine).ToBool());
  EXPECT_EQ(Call(kGetPageRowLineColor).ToI4(), 0x0000FF);
}

TEST_F(ControlPageColour, RevisedRunsOfEveryWorkFormAreCounted) {
  EXPECT_EQ(Call(kGetAllEmendCount).ToI4(), 0);
  Call(kInsertTextAtTail, {Variant(std::string("原文"))});
  // Text inserted before the revision state is switched on is not a revision, so the count stays
  // 0.
  EXPECT_EQ(Call(kGetAllEmendCount).ToI4(), 0);
  Call(kSetCurUser, {Variant(std::string("李医生"))});
  Call(kSetEmendState, {Variant(true)});
  Call(kInsertTextAtTail, {Variant(std::string("补充"))});
  // Kept as a base for comparison: the test asks for at least one run here and for more after the
  // next insertion, without fixing how many runs an insertion makes.
  const int first = Call(kGetAllEmendCount).ToI4();
  EXPECT_GE(first, 1);
  EXPECT_EQ(Call(kGetSelSenEmender).Str(), "李医生");

  // A revision at the head is a run of its own, apart from the one at the tail.
  Call(kInsertTextAtHead, {Variant(std::string("另起"))});
  EXPECT_GT(Call(kGetAllEmendCount).ToI4(), first);
}

TEST_F(ControlPageColour, RevisionsAreWalkedBothWays) {
  // Inserted before revising starts, this plain text ends up between the two revisions and keeps
  // them apart as separate runs: 甲, 原文, 乙.
  Call(kInsertTextAtTail, {Variant(std::string("原文"))});
  Call(kSetCurUser, {Variant(std::string("王护士"))});
  Call(kSetEmendState, {Variant(true)});
  Call(kInsertTextAtHead, {Variant(std::string("甲"))});
  Call(kInsertTextAtTail, {Variant(std::string("乙"))});
  // Which revision the walk meets first is left open. If forward finds 乙, back must find 甲 and
  // forward 乙 again; starting from 甲 works the same way round.
  const std::set<std::string> revised = {"甲", "乙"};
  Call(kNextFindEmend);
  const std::string first = Call(kGetSelectedText).Str();
  // The selection must be exactly one of the two runs; an empty selection or one reaching into the
  // plain text gives a count of 0 and stops the test.
  ASSERT_EQ(revised.count(first), 1u) << first;
  Call(kPrevFindEmend);
  const std::string second = Call(kGetSelectedText).Str();
  ASSERT_EQ(revised.count(second), 1u) << second;
  EXPECT_NE(first, second);
  Call(kNextFindEmend);
  EXPECT_EQ(Call(kGetSelectedText).Str(), first);
}

TEST(ControlPageColourWithoutWindow, AnswersItsFailureValues) {
  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  Variant result;
  for (int id : {kIsShowPageRowLine, kGetPageRowLineColor, kGetAllEmendCount}) {
    ASSERT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
    // The switch, the colour and the count share one check because false also reads as 0 through
    // ToI4.
    EXPECT_EQ(result.ToI4(), 0) << id;
  }
  ASSERT_EQ(control->Invoke(kGetSelSenEmender, platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
  EXPECT_EQ(result.Str(), "");
  // For the setter only the success code is checked: a host calling it this early must not receive
  // an error.
  ASSERT_EQ(control->Invoke(kShowPageRowLine, platform::DISPATCH_METHOD, {Variant(true)}, &result, nullptr),
            platform::S_OK);
}

}  // namespace
}  // namespace pellon::test
