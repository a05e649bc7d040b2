// The record model as a program gets it that links the model and nothing of the layers above it (no engine, no
// control): a record is built, laid out, paginated, written in the native form, read back through the model's
// reader into a holder of the program's own, and written again to the same bytes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/BodyHost.h"
#include "structured/model/DeviceContext.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/NativeReader.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TextElement.h"
#include "tests/structured/model/SinkWriter.h"

namespace structured {
namespace {

// The program's own holder of the bodies read: it keeps them, lays them out with one measuring context and
// remembers the root's settings.
class RecordHolder : public CReadTarget {
 public:
  ~RecordHolder() override {
    for (CDocBody* body : bodies_) delete body;
  }
  CBodyHost* GetBodyHost() override { return nullptr; }
  CEditWndBase* GetWindow() const override { return nullptr; }
  CDocBody* GetCurrentDocument() const override { return bodies_.empty() ? nullptr : bodies_.front(); }
  int GetDocumentCount() const override { return static_cast<int>(bodies_.size()); }
  bool AddDocument(CDocBody* body) override {
    bodies_.push_back(body);
    return true;
  }
  void LayOutReadDocuments() override {
    for (CDocBody* body : bodies_) {
      if (body->HasQueuedLayout()) body->LayOutQueued(&dc_);
    }
  }
  void SetRecordRoot(const CRecordRoot& root) override { this->root = root; }
  void ReadDocInfoElement(int /*tagCode*/, const StringMap& /*attrs*/) override {}
  bool IsRevisionMarking() const override { return false; }

  CRecordRoot root;

 private:
  std::vector<CDocBody*> bodies_;
  CDC dc_;
};

std::string WriteRecord(CDocBody& body, const std::string& name) {
  test::SinkWriter writer(OUTPUT_NATIVE);
  writer.WriteText("<zav props=\"doc-type:normal\" name=\"" + name + "\">\n");
  body.Write(writer);
  writer.WriteText("</zav>");
  return writer.Text();
}

TEST(StructuredModelAlone, ARecordIsLaidOutWrittenAndReadBackToTheSameBytes) {
  CDC dc;
  auto body = std::make_unique<CDocBody>(nullptr, nullptr, CPageSetting("A4"));
  CContentSection* content = body->CreateContentSection();
  const int lines = body->GetLinesPerPage() + 3;  // more than one page
  for (int i = 0; i < lines; ++i) {
    auto* line = new CLineObj(body.get());
    content->AppendLine(line);
    auto* text = new CTextElement();
    line->AppendElement(text);
    line->AppendElement(new CLineBreakField());
    int at = 0;
    text->InsertText("\xB5\xDA" + std::to_string(i) + " line of the record", at, false, true);
    line->CalcLayout(&dc);
  }
  body->Paginate();
  EXPECT_EQ(body->GetPageCount(), 2);
  EXPECT_GT(content->GetLineAt(0)->GetRowCount(), 0);

  const std::string written = WriteRecord(*body, "ward");
  ASSERT_NE(written.find("line of the record"), std::string::npos);

  RecordHolder holder;
  CNativeReader reader(holder);
  reader.Read(written);
  ASSERT_EQ(holder.GetDocumentCount(), 1);
  EXPECT_EQ(holder.root.name, "ward");
  EXPECT_EQ(holder.root.docType, 0);
  CDocBody* read = holder.GetCurrentDocument();
  holder.LayOutReadDocuments();
  read->Paginate();
  EXPECT_EQ(read->GetContent()->GetLineCount(), content->GetLineCount());
  EXPECT_EQ(read->GetPageCount(), body->GetPageCount());
  EXPECT_EQ(WriteRecord(*read, "ward"), written);
}

}  // namespace
}  // namespace structured
