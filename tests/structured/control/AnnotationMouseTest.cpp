// The image annotation editor driven as a person drives it: real mouse presses, moves and releases on the
// view and its tool bar, key presses in its boxes, and what the record's image element keeps afterwards.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/win/MessageBox.h"
#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotObj.h"
#include "structured/control/annotation/AnnotTools.h"
#include "structured/control/annotation/AnnotView.h"
#include "structured/engine/DocWriters.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocWriter.h"
#include "structured/model/ImageBuffer.h"
#include "structured/model/ImageField.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

using namespace structured::annot;

QString WritePicture(const QTemporaryDir& folder, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QString path = folder.filePath(QStringLiteral("scan.bmp"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const std::string bytes = BmpFileBytes(picture);
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

QToolButton* Button(CImageEditDlg& dialog, int id) {
  CAnnotToolBar* bar = dialog.Frame()->ToolBar();
  return qobject_cast<QToolButton*>(bar->widgetForAction(bar->Action(id)));
}

std::string Native(CEditEngine& engine) {
  auto writer = CreateDocWriter(&engine, OUTPUT_NATIVE);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  std::string text = buffer.ToString();
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::string ImageTag(const std::string& text) {
  const size_t at = text.find("<image");
  return at == std::string::npos ? std::string() : text.substr(at, text.find('>', at) - at + 1);
}

// A rectangle dragged out and the display size halved, both by mouse and keys, then "保存": the record holds the
// annotated picture at the new display size, reopens and saves to the same bytes, and one undo gives back the
// record of before, one redo the record of after.
TEST(AnnotationThroughTheRecord, TheDisplaySizeChosenInTheEditorIsStoredAndUndoneWithThePicture) {
  QTemporaryDir folder;
  const QString source = WritePicture(folder, 80, 60);
  CEditorWnd window;
  window.StartEngine();
  CEditEngine* engine = window.Engine();
  ASSERT_TRUE(engine->InsertImageFile(source.toStdString(), true));
  auto* image = dynamic_cast<CImageField*>(engine->GetCurrentElement());
  ASSERT_NE(image, nullptr);
  const std::string before = Native(*engine);
  ASSERT_NE(ImageTag(before).find(" show-height=\"60\" show-width=\"80\""), std::string::npos) << before;
  AnswerNextDialog(
      [](QDialog& editor) {
        auto& dialog = static_cast<CImageEditDlg&>(editor);
        QWidget* port = dialog.Frame()->View()->viewport();
        QTest::mouseClick(Button(dialog, ID_TOOL_RECT), Qt::LeftButton);
        QTest::mousePress(port, Qt::LeftButton, {}, QPoint(70, 50));
        QTest::mouseMove(port, QPoint(30, 30));
        QTest::mouseMove(port, QPoint(5, 5));
        QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(5, 5));
        AnswerNextDialog([](QDialog& size) {
          for (const char* name : {"widthPercent", "heightPercent"}) {
            QLineEdit* percent = Child<QLineEdit>(size, name);
            percent->selectAll();
            QTest::keyClicks(percent, "50");
          }
          QTest::keyClick(Child<QLineEdit>(size, "heightPercent"), Qt::Key_Return);
        }, Close::kLeave);
        QTest::mouseClick(Button(dialog, ID_IMAGE_SIZE), Qt::LeftButton);
        QTest::mouseClick(Button(dialog, ID_SAVE), Qt::LeftButton);
      },
      Close::kLeave);
  image->Activate(0, 0, 0);
  const std::string after = Native(*engine);
  EXPECT_NE(ImageTag(after).find(" show-height=\"30\" show-width=\"40\""), std::string::npos) << ImageTag(after);
  const QImage painted = ImageFromDib(image->pixels, image->imageWidth, image->imageHeight);
  ASSERT_FALSE(painted.isNull());
  EXPECT_EQ(painted.pixelColor(5, 45), QColor(Qt::black));  // the outline, below the label
  EXPECT_EQ(painted.pixelColor(40, 40), QColor(Qt::white));

  // Reopened and written again, the record keeps its bytes.
  {
    CEditorWnd other;
    other.StartEngine();
    ASSERT_TRUE(other.Engine()->OpenNative(after));
    EXPECT_EQ(Native(*other.Engine()), after);
  }
  engine->Undo();
  EXPECT_EQ(Native(*engine), before);
  engine->Redo();
  EXPECT_EQ(Native(*engine), after);
}


// Display sizes typed into the size dialog and confirmed with Enter: what the record cannot keep (more than its
// largest side, nothing, zero) is refused with the dialog's message and the dialog stays open.
TEST(ImageSizeDialog, TypedDisplaySizesTheRecordCannotKeepAreRefused) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  for (const Case& each : {Case{"999999", false}, Case{"16385", false}, Case{"", false}, Case{"0", false},
                           Case{"16384", true}, Case{"120", true}}) {
    SCOPED_TRACE(each.typed);
    platform::ScriptedMessageResponder responder;
    CImageSizeDlg dialog;
    dialog.width = 80;
    dialog.height = 60;
    dialog.displayWidth = 80;
    dialog.displayHeight = 60;
    bool stayed = false;
    AnswerNextDialog([&](QDialog& size) {
      QLineEdit* box = Child<QLineEdit>(size, "displayWidth");
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Backspace);
      QTest::keyClicks(box, each.typed);
      QTest::keyClick(box, Qt::Key_Return);
      stayed = size.isVisible();
    }, Close::kReject);
    const int result = dialog.DoModal();
    EXPECT_EQ(stayed, !each.accepted);
    EXPECT_EQ(result == QDialog::Accepted, each.accepted);
    if (each.accepted) {
      EXPECT_EQ(dialog.displayWidth, QString::fromLatin1(each.typed).toInt());
      EXPECT_TRUE(responder.Messages().empty());
    } else {
      ASSERT_EQ(responder.Messages().size(), 1u);
      EXPECT_EQ(responder.Last().text, U("显示尺寸值设置有误!"));
      EXPECT_EQ(responder.Last().title, U("错误信息"));
    }
  }
}

// The spin arrows of the percentages step them by one within 1 to 500, and the display size follows.
TEST(ImageSizeDialog, ThePercentagesSpinArrowsStepThemAndTheDisplaySizeFollows) {
  CImageSizeDlg dialog;
  dialog.width = 640;
  dialog.height = 480;
  dialog.displayWidth = 320;
  dialog.displayHeight = 240;
  AnswerNextDialog([](QDialog& size) {
    QTest::mouseClick(Child<QToolButton>(size, "widthPercentUp"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>(size, "widthPercentUp"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(size, "widthPercent")->text(), QStringLiteral("52"));
    EXPECT_EQ(Child<QLineEdit>(size, "displayWidth")->text(), QStringLiteral("332"));
    Child<QLineEdit>(size, "heightPercent")->setText(QStringLiteral("1"));
    QTest::mouseClick(Child<QToolButton>(size, "heightPercentDown"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(size, "heightPercent")->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLineEdit>(size, "displayHeight")->text(), QStringLiteral("4"));
    Child<QLineEdit>(size, "heightPercent")->setText(QStringLiteral("500"));
    QTest::mouseClick(Child<QToolButton>(size, "heightPercentUp"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(size, "heightPercent")->text(), QStringLiteral("500"));
    EXPECT_EQ(Child<QLineEdit>(size, "displayHeight")->text(), QStringLiteral("2400"));
  });
  ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);
  EXPECT_EQ(dialog.displayWidth, 332);
  EXPECT_EQ(dialog.displayHeight, 2400);
}

}  // namespace
}  // namespace structured::test
