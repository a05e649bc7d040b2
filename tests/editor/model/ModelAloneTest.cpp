// The model library linked on its own, without the layers above it: the services they install answer with their
// stand-ins, and a document without text objects, tables or pictures is made, laid out, written and read back.

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "editor/model/BodyTextService.h"
#include "editor/model/PageTableService.h"
#include "editor/model/PasswordDialogService.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/PropertySheetService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {
namespace {

class ModelAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal checks in SetUp keep the test body from running, so the tests can use form without
    // testing it for null.
    ASSERT_TRUE(doc.NewDocument());
    form = doc.GetWorkForm(0);
    ASSERT_NE(form, nullptr);
  }
  CPellonData doc;
  CWorkForm* form = nullptr;
};

TEST_F(ModelAlone, TheUpperLayersClassesAreUnknown) {
  // These names resolve only when the code that registers them is linked in. CTablePage below does
  // resolve, which shows that the lookup itself works.
  for (const char* name : {"CTextObj", "CTextFrame", "CPageHeadFoot", "CImage", "CTableFrame", "CTableRC"}) {
    EXPECT_EQ(platform::RuntimeClass::FromName(name), nullptr) << name;
  }
  EXPECT_NE(platform::RuntimeClass::FromName("CTablePage"), nullptr);
}

TEST_F(ModelAlone, PagesHaveNoBodyText) {
  ASSERT_EQ(form->GetPageCount(), 1);
  CTablePage* page = form->GetPage(0);
  EXPECT_TRUE(page->BodyObjs().empty());
  // With no text object on the page there is no highest index, which is reported as -1; index 0
  // then finds nothing either.
  EXPECT_EQ(form->GetMaxObjIndex(), -1);
  EXPECT_EQ(form->FindTextObjByIndex(0), nullptr);
  EXPECT_EQ(page->RowAtMargin(nullptr, 10, 10), nullptr);
  EXPECT_EQ(page->GetPageNumberFrame(), nullptr);
}

TEST_F(ModelAlone, ALayoutTakesTheEmptyPagesAtTheEndAway) {
  form->AppendNumberedPage(&doc);
  form->AppendNumberedPage(&doc);
  ASSERT_EQ(form->GetPageCount(), 3);
  EXPECT_TRUE(form->GetPage(2)->BodyObjs().empty());
  // The pages added above hold no text, so the layout drops them. The first page is just as empty
  // but stays, because a form keeps one page.
  form->RelayoutPages(nullptr);
  EXPECT_EQ(form->GetPageCount(), 1);
  EXPECT_EQ(form->GetPage(0)->GetWorkForm(), form);
}

TEST_F(ModelAlone, TheXmlFormHasNoParagraphs) {
  std::string xml;
  form->WriteWorkFormXml(xml, 0);
  // The closing tag is searched from this position on, which proves that it follows the opening
  // one. The array is written even when it has no paragraphs.
  const size_t array = xml.find("<ParagraphArray>");
  ASSERT_NE(array, std::string::npos);
  EXPECT_EQ(xml.find("<Paragraph>"), std::string::npos);
  EXPECT_EQ(xml.find("DrawRowLine"), std::string::npos);
  EXPECT_NE(xml.find("</ParagraphArray>", array), std::string::npos);
  EXPECT_EQ(form->GetEmendCount(), 0);
}

TEST_F(ModelAlone, TheNativeFileReadsBackToTheSameBytes) {
  form->m_leftMargin = 321;
  // The extra page is empty too, but no layout runs before saving, so loading has to bring back
  // both pages.
  form->AppendNumberedPage(&doc);
  const std::string bytes = doc.SaveToBytes();
  ASSERT_FALSE(bytes.empty());
  CPellonData copy;
  ASSERT_TRUE(copy.LoadFromBytes(bytes));
  ASSERT_NE(copy.GetWorkForm(0), nullptr);
  EXPECT_EQ(copy.GetWorkForm(0)->m_leftMargin, 321);
  EXPECT_EQ(copy.GetWorkForm(0)->GetPageCount(), 2);
  // Comparing the bytes of a second save also catches a field that was lost or changed on the way
  // and that no check above names.
  EXPECT_EQ(copy.SaveToBytes(), bytes);
}

TEST_F(ModelAlone, TheStandInsKnowNoObjectsOfTheLayersAbove) {
  CTablePage* page = form->GetPage(0);
  EXPECT_EQ(BodyText().AsTextObj(page), nullptr);
  EXPECT_EQ(BodyText().MakeBodyText(&doc, CRect(0, 0, 100, 100), page), nullptr);
  // A caret of -1 means that there was no offset to take.
  EXPECT_EQ(BodyText().TakeCaretOffsets(nullptr).caret, -1);
  EXPECT_FALSE(BodyText().CanAppendParagraph(nullptr, *form));
  EXPECT_FALSE(InstalledService<PictureObjectService>::Get().HasBitmap(*page));
  InstalledService<PageTableService>::Get().DeleteBandCells(*page);
  // DeleteBandCells returns nothing, so the check is that the page still belongs to its form.
  EXPECT_EQ(page->GetWorkForm(), form);
}

// The debug messages Qt gives while it lives; every other message goes on to the handler before it.
class DebugMessages {
 public:
  // The previous handler is saved before Current is set, so a message between the two steps finds
  // no object and is dropped by Take. The destructor restores the handler first and clears the
  // pointer afterwards.
  DebugMessages() : m_previous(qInstallMessageHandler(&Take)) { Current() = this; }
  ~DebugMessages() {
    qInstallMessageHandler(m_previous);
    Current() = nullptr;
  }
  // A copy would put the old handler back a second time when destroyed.
  DebugMessages(const DebugMessages&) = delete;
  DebugMessages& operator=(const DebugMessages&) = delete;
  QStringList messages;

 private:
  // Qt takes a plain function as its handler, with no room for an object, so the object is found
  // through this static pointer. It holds one object, so two of these must not live at once.
  static DebugMessages*& Current() {
    static DebugMessages* current = nullptr;
    return current;
  }
  // Debug messages are collected and go no further; warnings and worse are passed to the previous
  // handler, if there is one.
  static void Take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg && Current() != nullptr) {
      Current()->messages.append(message);
    } else if (Current() != nullptr && Current()->m_previous != nullptr) {
      Current()->m_previous(type, context, message);
    }
  }
  QtMessageHandler m_previous;
};

// Asks the stand-in of a service three times since it took over; the messages it gave.
template <class Service>
QStringList StandInMessages() {
  InstalledService<Service>::Install(nullptr);
  DebugMessages debug;
  for (int i = 0; i < 3; ++i) InstalledService<Service>::Get();
  return debug.messages;
}

TEST(ModelAloneServices, AStandInAskedForWorkNamesTheMissingRegistrationOnce) {
  // The calls run while the table is being filled, row by row, so all messages are collected
  // before the first check.
  const struct {
    QStringList messages;
    const char* service;
    const char* anchor;
  } cases[] = {
      {StandInMessages<BodyTextService>(), "BodyTextService", "PellonTextClasses"},
      {StandInMessages<PageTableService>(), "PageTableService", "PellonTableClasses"},
      {StandInMessages<PictureObjectService>(), "PictureObjectService", "PellonDrawingClasses"},
      {StandInMessages<PropertySheetService>(), "PropertySheetService", "PellonEditorDialogs"},
      {StandInMessages<PasswordDialogService>(), "PasswordDialogService", "PellonEditorDialogs"},
  };
  for (const auto& c : cases) {
    // Fatal, because the next checks read messages[0].
    ASSERT_EQ(c.messages.size(), 1) << c.service;
    EXPECT_TRUE(c.messages[0].contains(QLatin1String(c.service))) << c.messages[0].toStdString();
    EXPECT_TRUE(c.messages[0].contains(QLatin1String(c.anchor))) << c.messages[0].toStdString();
  }
}

TEST(ModelAloneServices, AnInstalledServiceAnswersWithoutAMessage) {
  BodyTextService real;
  // Install returns the service that was in place. It has to be put back at the end, because real
  // is a local object and the installed pointer would outlive it.
  BodyTextService* before = InstalledService<BodyTextService>::Install(&real);
  {
    DebugMessages debug;
    EXPECT_EQ(&BodyText(), &real);
    EXPECT_TRUE(debug.messages.isEmpty());
  }
  InstalledService<BodyTextService>::Install(before);
}

}  // namespace
}  // namespace pellon
