#pragma once
// A document-editor control made in this process from the control shell library, with its window in a host
// widget offscreen, and its methods called by dispatch identifier. In-process, the test's scripted message and
// dialog responders see everything the control shows.

#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "platform/com/Variant.h"

namespace pellon::test {

class InProcessControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
  }
  void TearDown() override { control->DestroyControlWindow(); }
  // Calls a method; the call itself must succeed.
  platform::Variant Call(int id, std::vector<platform::Variant> args = {}) {
    platform::Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK) << id;
    return result;
  }
  // Calls a method by its name, as a host that binds late looks the name up first.
  platform::Variant CallByName(const std::string& name, std::vector<platform::Variant> args = {}) {
    const platform::DISPID id = IdOf(name);
    EXPECT_NE(id, platform::DISPID_UNKNOWN) << name;
    platform::Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK) << name;
    return result;
  }
  platform::DISPID IdOf(const std::string& name) {
    std::vector<platform::DISPID> ids;
    if (control->GetIDsOfNames({name}, &ids) != platform::S_OK || ids.empty()) return platform::DISPID_UNKNOWN;
    return ids.front();
  }

  QWidget host;
  platform::ComPtr<CPellonOCX> control;
};

}  // namespace pellon::test
