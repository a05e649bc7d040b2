// Large pastes: a paste of many megabytes is taken whole in time that grows with its size, undone whole, and
// a paste beyond what a record can hold is refused whole with a message.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/SectionObj.h"
#include "tests/structured/engine/RecordLikeText.h"

using namespace structured;
using namespace structured::test;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

class MessageWindow : public CEditWndBase {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

TEST(LargePaste, TenMegabytesArePastedWholeUndoneAndRedone) {
  MessageWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const std::string before = WriteNativeText(engine);
  const std::string text = RecordLikeText(10u * 1024 * 1024);
  CByteBuffer buffer;
  buffer.Append(text);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(engine.Paste(buffer, 1));
  // The one bound in these tests: generous enough for a sanitizer build on a busy machine; the paste took
  // minutes when each line cost a search of all the lines before it.
  const double pasted = Seconds(start);
  EXPECT_LT(pasted, 60.0);
  const auto undoStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(engine.CanUndo());
  engine.Undo();
  ASSERT_TRUE(engine.CanRedo());
  engine.Redo();
  const double undoneAndRedone = Seconds(undoStart);
  EXPECT_LT(undoneAndRedone, 60.0);
  RecordProperty("paste_seconds", std::to_string(pasted));
  RecordProperty("undo_redo_seconds", std::to_string(undoneAndRedone));
  // Every pasted line is a paragraph of the record, in order.
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_GE(content->GetLineCount(), lines);
  const std::string written = WriteNativeText(engine, OUTPUT_PLAIN_TEXT);
  EXPECT_NE(written.find(" 0 patient text with some words\r\n"), std::string::npos);
  const std::string lastLine = " " + std::to_string(lines - 1) + " patient text with some words\r\n";
  EXPECT_NE(written.find(lastLine), std::string::npos);
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), before);
  EXPECT_TRUE(window.messages.empty());
}

TEST(LargePaste, APasteBeyondWhatARecordHoldsIsRefusedWholeWithAMessage) {
  MessageWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("kept");
  const std::string before = WriteNativeText(engine);
  CByteBuffer buffer;
  buffer.Append(std::string(static_cast<size_t>(CEditEngine::kMaxPasteBytes) + 1, 'a'));
  EXPECT_FALSE(engine.Paste(buffer, 1));
  EXPECT_EQ(WriteNativeText(engine), before);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0], platform::Utf8ToCp936("粘贴的内容太大，粘贴不能完成!"));
}

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_OWN_ALLOCATOR 0
#endif
#endif
#ifndef VELMORA_OWN_ALLOCATOR
#define VELMORA_OWN_ALLOCATOR 1
#endif

// What a pasted megabyte holds once pasted, with its undo step: the record's lines and elements and the undo
// records that bring them back. The undo records of the many lines share their few props texts; each holding
// its own copies took some 65 bytes per pasted byte in all.
TEST(LargePaste, AMegabyteHoldsLessThanFiftySixBytesPerPastedByte) {
  if (!VELMORA_OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const std::string text = RecordLikeText(1024 * 1024);
  CByteBuffer buffer;
  buffer.Append(text);
  const size_t before = mallinfo2().uordblks;
  ASSERT_TRUE(engine.Paste(buffer, 1));
  const double perByte = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(text.size());
  RecordProperty("heap_per_byte", std::to_string(perByte));
  EXPECT_LT(perByte, 56.0);
  // The same record after undo and redo: nothing was lost by sharing.
  const std::string pasted = WriteNativeText(engine);
  engine.Undo();
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), pasted);
}
