// Every method of the dispatch interface called on a control whose window does not exist yet, with empty
// arguments of the types its description gives: the call succeeds, shows nothing, and answers a failure value.

#include <QDialog>
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/DrawTool.h"
#include "editor/text/TextObj.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PropertySheets.h"
#include "platform/com/Variant.h"
#include "platform/win/MessageBox.h"

namespace pellon::test {
namespace {

using platform::Variant;
using platform::VarType;

// By-reference arguments point at these (a deque keeps its elements in place as it grows).
struct Targets {
  std::deque<short> shorts;
  std::deque<int> ints;
  std::deque<double> doubles;
  std::deque<float> floats;
  std::deque<bool> bools;
  std::deque<std::string> texts;
  std::deque<Variant> variants;
};

Variant EmptyArgument(VarType type, Targets& targets) {
  const bool byRef = (type & platform::VT_BYREF) != 0;
  const VarType base = platform::BaseType(type);
  if (byRef) {
    switch (base) {
      case platform::VT_I2: return Variant::ByRef(&targets.shorts.emplace_back(short{0}));
      case platform::VT_I4: return Variant::ByRef(&targets.ints.emplace_back(0));
      case platform::VT_R4: return Variant::ByRef(&targets.floats.emplace_back(0.0f));
      case platform::VT_R8: return Variant::ByRef(&targets.doubles.emplace_back(0.0));
      case platform::VT_BOOL: return Variant::ByRef(&targets.bools.emplace_back(false));
      case platform::VT_BSTR: return Variant::ByRef(&targets.texts.emplace_back());
      default: return Variant::ByRef(&targets.variants.emplace_back());
    }
  }
  switch (base) {
    case platform::VT_BSTR: return Variant("");
    case platform::VT_VARIANT: return Variant();
    case platform::VT_BOOL: return Variant(false);
    case platform::VT_R4: return Variant(0.0f);
    case platform::VT_R8: return Variant(0.0);
    case platform::VT_I2: return Variant(short{0});
    case platform::VT_I4:
    case platform::VT_INT: return Variant(0);
    default: return Variant::OfType(base, 0);
  }
}

// The documented answers of a control without its document: FALSE, 0, -1, an empty text, nothing, and the
// page defaults of an A4 page (width, height, orientation, margins, zoom).
bool IsFailureValue(const Variant& result) {
  if (result.Type() == platform::VT_EMPTY) return true;
  if (result.Type() == platform::VT_BSTR) return result.Str().empty();
  if (result.Type() == platform::VT_BOOL) return !result.ToBool();
  const double number = result.ToR8();
  return number == 0 || number == -1;
}

// The walks call the module-wide setters too: the module's settings are given back afterwards.
class MethodWalk : public ::testing::Test {
 protected:
  void TearDown() override {
    ModuleState() = saved_;
    SetCurrentShape(0);
    CTextObj::SetOvertype(overtype_);  // IndicatorOvr switches the typing mode of every view
  }

 private:
  PellonModuleState saved_ = ModuleState();
  bool overtype_ = CTextObj::IsOvertype();
};

using ControlWithoutWindowWalk = MethodWalk;
using ControlWithWindowWalk = MethodWalk;

TEST_F(ControlWithoutWindowWalk, EveryMethodAnswersWithoutEffectAndShowsNothing) {
  platform::ScriptedMessageResponder messages;
  std::vector<std::string> dialogs;
  std::string calling;
  const ModalResponder previousModal = SetModalResponder([&dialogs, &calling](QDialog& dialog) {
    dialogs.push_back(calling + ": " + dialog.windowTitle().toStdString());
    return platform::IDCANCEL;
  });
  const SheetResponder previousSheet = SetSheetResponder([&dialogs, &calling](CCellProSheet& sheet) {
    dialogs.push_back(calling + ": " + sheet.Caption());
    return CCellProSheet::kCancel;
  });

  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  ASSERT_EQ(control->Frame(), nullptr);
  platform::InterfaceDesc description;
  ASSERT_EQ(control->GetTypeInfo(&description), platform::S_OK);
  // The answers that are not failure values, by name: each must be a documented default.
  std::vector<std::string> answered;
  std::vector<std::string> said;
  int methods = 0;
  for (const platform::MemberDesc& member : description.members) {
    if (member.kind != platform::MemberKind::Method) continue;
    ++methods;
    SCOPED_TRACE(member.name);
    calling = member.name;
    const size_t shownBefore = messages.Messages().size();
    Targets targets;
    std::vector<Variant> args;
    for (const platform::ParamDesc& param : member.params) args.push_back(EmptyArgument(param.type, targets));
    Variant result;
    EXPECT_EQ(control->Invoke(member.id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
    if (!IsFailureValue(result)) answered.push_back(member.name + "=" + result.Describe());
    if (messages.Messages().size() != shownBefore)
      said.push_back(member.name + ": " + messages.Messages().back().text.toStdString());
  }
  SetModalResponder(previousModal);
  SetSheetResponder(previousSheet);

  EXPECT_GT(methods, 500);
  // The one message: the printer is the module's, chosen by name also without a window.
  EXPECT_EQ(said, std::vector<std::string>{"SelectPrinter: 错误:不存在名称为  的打印机!"});
  // The one dialog: the colour dialog needs no document.
  EXPECT_EQ(dialogs, std::vector<std::string>{"OpenColorDialog: Select Color"});
  // The answers that are not failure values are the documented defaults; the machine's own (its fonts, its
  // temporary folder, its printers) are only named.
  const std::set<std::string> machines = {"GetDisplayFontnames", "GetWindowsTempPath", "GetDefaultPrinterName"};
  const std::vector<std::string> documented = {
      "GetSelFontName=VT_BSTR \"宋体\"", "GetSelFontNum=VT_I4 -9", "GetPageWidth=VT_I4 2100",
      "GetPageHeight=VT_I4 2970", "GetPageOrient=VT_BOOL True", "GetPageLeftMargin=VT_I4 200",
      "GetPageTopMargin=VT_I4 200", "GetPageRightMargin=VT_I4 200", "GetPageBottomMargin=VT_I4 200",
      "IsWatermarkHorDraw=VT_BOOL True", "GetPageHeadMargin=VT_I2 200", "GetPageFootMargin=VT_I2 200",
      "GetDisplayScale=VT_I2 100", "GetInsertEmendColor=VT_I4 255", "GetDeleteEmendColor=VT_I4 255",
      "CanBelowText=VT_BOOL True", "GetCellFontNum=VT_I2 12", "GetCellHorizontalAlignment=VT_I2 12",
      "GetCellColor=VT_I4 16777215",
      // SetFieldValueToCache("", "") made one entry: the cache is the control's own, kept without a window.
      "GetCountOfFieldValueCache=VT_I2 1"};
  std::vector<std::string> others;
  for (const std::string& a : answered)
    if (machines.count(a.substr(0, a.find('='))) == 0) others.push_back(a);
  EXPECT_EQ(others, documented);
}

// With its window and an empty record, every method called with empty arguments answers without failing the call;
// the dialogs it opens are cancelled and its messages answered.
TEST_F(ControlWithWindowWalk, EveryMethodWithEmptyArgumentsAnswers) {
  platform::ScriptedMessageResponder messages;
  const ModalResponder previousModal = SetModalResponder([](QDialog&) { return platform::IDCANCEL; });
  const SheetResponder previousSheet = SetSheetResponder([](CCellProSheet&) { return CCellProSheet::kCancel; });
  QWidget host;
  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  QWidget* window = nullptr;
  ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
  platform::InterfaceDesc description;
  ASSERT_EQ(control->GetTypeInfo(&description), platform::S_OK);
  int methods = 0;
  for (const platform::MemberDesc& member : description.members) {
    if (member.kind != platform::MemberKind::Method) continue;
    ++methods;
    SCOPED_TRACE(member.name);
    Targets targets;
    std::vector<Variant> args;
    for (const platform::ParamDesc& param : member.params) args.push_back(EmptyArgument(param.type, targets));
    Variant result;
    EXPECT_EQ(control->Invoke(member.id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
  }
  EXPECT_GT(methods, 500);
  // The control still holds a document it can save and read back.
  EXPECT_NE(control->Document(), nullptr);
  control->DestroyControlWindow();
  SetModalResponder(previousModal);
  SetSheetResponder(previousSheet);
}

}  // namespace
}  // namespace pellon::test
