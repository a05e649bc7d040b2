// Elements addressed from the host: named fields inserted at the caret, their texts, names and codes, counts
// and caret indices; revision records and document information through the numbered commands.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

using platform::Variant;

std::vector<Variant> Here(std::vector<Variant> rest = {}) {
  std::vector<Variant> args = {Variant(-1), Variant(-1), Variant(-1), Variant(-1)};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

bool InsertField(HostedControl& control, const std::string& name, const std::string& content, short type) {
  return control.CallBool(dovrel::kInsertField, {Variant(name), Variant(content), Variant(short{0}), Variant(type),
                                                 Variant(short{1})});
}

TEST(ControlFields, ANamedFieldIsInsertedAndAddressedAtTheCaret) {
  HostedControl control;
  ASSERT_TRUE(InsertField(control, "主诉", "发热三天", 0));
  EXPECT_EQ(control.CallText(dovrel::kGetFieldText, Here({Variant(false)})), "发热三天");
  EXPECT_EQ(control.Text(2, {"-1", "-1", "-1", "-1"}), "主诉");
  EXPECT_EQ(control.CallInt(dovrel::kGetCurFieldCharCount), 8);  // caret positions: two per double-byte character
  ASSERT_TRUE(control.CallBool(dovrel::kSetFieldText, Here({Variant("咳嗽")})));
  EXPECT_EQ(control.CallText(dovrel::kGetFieldText, Here({Variant(false)})), "咳嗽");
  ASSERT_TRUE(control.CallBool(dovrel::kReplaceFieldText, Here({Variant("咳"), Variant("喘")})));
  EXPECT_EQ(control.CallText(dovrel::kGetFieldText, Here({Variant(false)})), "喘嗽");
  EXPECT_EQ(control.Text(11, {"-1", "-1", "-1", "-1", "ZS01"}), "TRUE");
  EXPECT_EQ(control.Text(12, {"-1", "-1", "-1", "-1"}), "ZS01");
}

TEST(ControlFields, AnUnknownFieldTypeIsRefused) {
  HostedControl control;
  EXPECT_FALSE(InsertField(control, "x", "y", 5));
}

TEST(ControlFields, CaretIndicesAndCounts) {
  HostedControl control;
  ASSERT_TRUE(InsertField(control, "a", "one", 0));
  EXPECT_EQ(control.CallInt(dovrel::kGetCurObjectIndex, {Variant(0)}), 0);  // baseline
  EXPECT_EQ(control.CallInt(dovrel::kGetCurObjectIndex, {Variant(1)}), 0);  // line
  EXPECT_EQ(control.CallInt(dovrel::kGetCurObjectIndex, {Variant(3)}), -1);  // no cell
  EXPECT_EQ(control.CallInt(dovrel::kGetCurObjectIndex, {Variant(4)}), -1);
  const int element = control.CallInt(dovrel::kGetCurObjectIndex, {Variant(2)});
  EXPECT_GE(element, 0);
  const int elements = control.CallInt(dovrel::kGetObjectCount, {Variant(-1), Variant(-1), Variant(-1), Variant(0)});
  EXPECT_GE(elements, element + 1);
  // Table counts on a line without a table.
  EXPECT_EQ(control.CallInt(dovrel::kGetObjectCount, {Variant(0), Variant(-1), Variant(-1), Variant(1)}), -1);
  EXPECT_EQ(control.CallInt(dovrel::kGetObjectCount, {Variant(99), Variant(-1), Variant(-1), Variant(0)}), -1);
}

TEST(ControlFields, MicroFieldValuesFromTheHost) {
  HostedControl control;
  EXPECT_TRUE(control.CallBool(dovrel::kSetMicroField, {Variant("姓名"), Variant("张三")}));
  EXPECT_TRUE(control.CallBool(dovrel::kUpdateMicroField, {Variant(true)}));
  // The type library spells the method differently; binding by that name reaches the same member.
  const platform::InterfaceDesc& info = control.Box().ClassInfo().dispatch;
  ASSERT_NE(info.FindByName("SetMicroFiled"), nullptr);
  EXPECT_EQ(info.FindByName("SetMicroFiled")->id, dovrel::kSetMicroField);
}

TEST(ControlFields, RevisionRecordsTakeTheNextId) {
  HostedControl control;
  const int next = std::stoi(control.Text(9));
  const int id = control.CallInt(dovrel::kSetRevisalInfo, {Variant(0), Variant(short{1}), Variant("李医生"),
                                                            Variant("D001"), Variant("")});
  EXPECT_EQ(id, next);
  EXPECT_EQ(std::stoi(control.Text(9)), next + 1);
  EXPECT_EQ(control.CallInt(dovrel::kSetRevisalInfo, {Variant(id), Variant(short{1}), Variant("李医生"),
                                                       Variant("D001"), Variant("2024-01-01 08:00:00;pc")}),
            -1);
}

TEST(ControlFields, DocumentInformationByKindAndKey) {
  HostedControl control;
  EXPECT_EQ(control.Text(33, {"0", "name", "王五"}), "TRUE");
  EXPECT_EQ(control.Text(34, {"0", "name", "", "", "0"}), "王五");
  EXPECT_EQ(control.Text(34, {"0", "name", "", "", "1"}), "");
  EXPECT_EQ(control.Text(35, {"0"}), "TRUE");
  EXPECT_EQ(control.Text(34, {"0", "name", "", "", "0"}), "");
}

TEST(ControlFields, FragmentNumbers) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(47, {}, {}, 12));
  EXPECT_EQ(control.Text(14), "12");
}

}  // namespace
}  // namespace structured::test

namespace structured::test {
namespace {

// A host's text ends at its first zero: the field takes the text before it, and the record saved with it opens
// and saves again to the same bytes (a zero in the record would end the stored text there).
TEST(ControlFields, AHostTextEndsAtItsFirstZero) {
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string first = TempPath("zero-in-text.zuz");
  const std::string second = TempPath("zero-in-text-again.zuz");
  {
    HostedControl control;
    ASSERT_TRUE(InsertField(control, "名", std::string("发热\0三天", 10), 0));
    EXPECT_EQ(control.CallText(dovrel::kGetFieldText, Here({Variant(false)})), "发热");
    ASSERT_TRUE(control.CallBool(dovrel::kSetMicroField, {Variant(std::string("床\0号", 7)), Variant("12")}));
    EXPECT_EQ(control.Text(3, {std::string("病程\0记录", 13)}), "TRUE");
    EXPECT_EQ(control.Text(4), "病程");
    ASSERT_TRUE(control.CallBool(dovrel::kFileSaveAs, {Variant(first), Variant(short{0}), Variant(short{0})}));
  }
  HostedControl reopened;
  ASSERT_TRUE(reopened.CallBool(dovrel::kFileOpen, {Variant(first), Variant(short{0})}));
  ASSERT_TRUE(reopened.CallBool(dovrel::kFileSaveAs, {Variant(second), Variant(short{0}), Variant(short{0})}));
  EXPECT_EQ(bytes(second), bytes(first));
}

}  // namespace
}  // namespace structured::test
