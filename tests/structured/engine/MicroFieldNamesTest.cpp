// The name of a micro field given by the host comes back from the stored record as it went in, or is
// refused when it could not be stored.

#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// Looks on the first content line alone, which is where the test inserts into a record fresh from
// the template. A missing line ends the loop at once and gives null, as does a line without a
// micro field.
CTextElement* FirstMicroField(CEditEngine& engine) {
  CLineObj* line = engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
  for (int i = 0; line != nullptr && i < line->GetElementCount(); ++i) {
    auto* text = dynamic_cast<CTextElement*>(line->GetElementAt(i));
    if (text != nullptr && text->GetTextKind() == E_TEXT_MICRO_FIELD) return text;
  }
  return nullptr;
}

}  // namespace

TEST(MicroFieldNames, ANameComesBackAsItWentInOrIsRefused) {
  // The names cover line breaks, blanks, the characters that have a meaning in markup, and bytes
  // outside ASCII.
  for (const std::string name : {"a\r\nb", "a\nb", "a b", "a=b", "a\"b", "a&b", "a<b>", "\xB2\xA1\xC8\xCB"}) {
    SCOPED_TRACE(name);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    const std::string before = WriteNativeText(engine);
    const bool inserted = engine.InsertField(name, "v", 0, 1, 1);
    const std::string saved = WriteNativeText(engine);
    // A refused name must leave the record byte for byte as it was, and then there is nothing to
    // reopen.
    if (!inserted) {
      EXPECT_EQ(saved, before);
      continue;
    }
    CTextElement* field = FirstMicroField(engine);
    ASSERT_NE(field, nullptr);
    const std::string shown = field->Display();
    CEditWndBase window2;
    CEditEngine reopened(&window2);
    ASSERT_TRUE(reopened.OpenNative(saved));
    EXPECT_EQ(WriteNativeText(reopened), saved);
    CTextElement* read = FirstMicroField(reopened);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), name);
    EXPECT_EQ(read->Display(), shown);
    // The value is looked up under the name as given, so a name changed on the way would miss it.
    EXPECT_EQ(reopened.GetCurrentDocument()->GetMicroFieldValue(name),
              engine.GetCurrentDocument()->GetMicroFieldValue(name));
  }
}
