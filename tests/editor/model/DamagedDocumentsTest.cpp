// Damaged document files kept as regression cases: each once crashed, hung or leaked the reader. Opening one
// must fail cleanly (or read what makes sense) and leave a document that can be shown and destroyed.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "platform/win/MessageBox.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

std::string DamagedFolder() { return velmora::test::SourceRoot() + "/tests/fixtures/damaged"; }

struct DamagedCase {
  const char* file;
  bool opens;  // whether what is left makes a document
};

class DamagedDocuments : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDocuments, OpenFailsCleanlyAndLeavesNothingBehind) {
  platform::ScriptedMessageResponder messages;
  const std::string path = DamagedFolder() + "/" + GetParam().file;
  CPellonData doc;
  EXPECT_EQ(doc.LoadFile(path), GetParam().opens) << path;
  // Whatever was read is a document that can be counted through and destroyed.
  for (int i = 0; i < doc.GetWorkFormCount(); ++i) {
    ASSERT_NE(doc.GetWorkForm(i), nullptr);
    EXPECT_GE(doc.GetWorkForm(i)->GetPageCount(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedDocuments,
                         ::testing::Values(DamagedCase{"null-row-band-in-table.plq", false},
                                           DamagedCase{"column-count-hang.plq", false},
                                           DamagedCase{"column-layout-overflow.plq", false},
                                           DamagedCase{"row-band-as-object-leak.plq", false},
                                           DamagedCase{"follow-object-leak.plq", false}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(DamagedDocumentFolder, EveryDamagedDocumentIsACase) {
  const QStringList files = QDir(QString::fromStdString(DamagedFolder())).entryList({"*.plq"}, QDir::Files);
  EXPECT_EQ(files.size(), 5);
}

}  // namespace
}  // namespace pellon
