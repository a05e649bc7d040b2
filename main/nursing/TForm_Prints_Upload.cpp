// The record page upload of the print form: every page of the loaded document as a JPEG picture in the XML
// record of the page, scrambled under the record-export key, one row of Original per page.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <stdexcept>

#include "main/nursing/NursingAttach.h"
#include "main/nursing/EditorCommands.h"
#include "main/nursing/NursingSupport.h"
#include "main/nursing/TForm_MessagePage.h"
#include "main/nursing/TForm_Prints.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

constexpr short kPageImageScale = 200;
constexpr int kMinimumIdCardLength = 17;
const QString kUploadFailed = QStringLiteral("接口传出数据失败");

void UploadFailed(QWidget* parent) {
  platform::ShowMessage(kUploadFailed, platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, parent);
}

// The page as a JPEG file beside its bitmap; the JPEG's bytes.
QByteArray PageJpeg(const QString& bitmapPath, const QString& jpegPath) {
  const QImage page(bitmapPath, "BMP");
  if (page.isNull()) throw std::runtime_error("the page picture cannot be read");
  if (!page.save(jpegPath, "JPG")) throw std::runtime_error("the JPEG picture cannot be written");
  std::string bytes;
  std::string error;
  if (!platform::ReadFileBytes(jpegPath.toStdString(), &bytes, &error)) throw std::runtime_error(error);
  return QByteArray::fromStdString(bytes);
}

}  // namespace

void TForm_Prints::UploadPage(const UploadFields& base, const UploadSettings& settings, const QString& serial,
                              int page) {
  Memo2->clear();
  const QString bitmap = QDir(ExportFolder()).filePath(QString::number(page) + ".BMP");
  const QString jpeg = QDir(ExportFolder()).filePath(QString::number(page) + ".JPG");
  if (!editor::ExportPageImage(*editor_, bitmap, static_cast<short>(page), kPageImageScale, false))
    throw std::runtime_error("the page could not be exported");
  UploadFields fields = base;
  fields.recordInfo = QString::fromLatin1(Base64Lines(PageJpeg(bitmap, jpeg)));
  fields.pageNo = QString::number(page + 1);
  const QDateTime now = QDateTime::currentDateTime();
  fields.submitDate = DateTimeText(now);
  fields.recordState = "I";
  const QString body = ScrambleRecord(UploadXml(fields), settings.exportKey);
  Memo2->setPlainText(body);
  StoreUploadRow(main_.Connection(), fields, settings, serial + fields.pageNo, body, now);
  QFile::remove(bitmap);
}

void TForm_Prints::ToolButton10Click() {
  const UploadFields& fields = CurrentUploadFields;
  if (fields.idCard.length() >= kMinimumIdCardLength) {
    UploadSettings settings;
    bool ready = RunHandler([&] { settings = ReadUploadSettings(main_.Connection()); }, this);
    // Without the record-export key the record would leave unscrambled: nothing is uploaded.
    if (ready && settings.exportKey.isEmpty()) {
      UploadFailed(this);
      ready = false;
    }
    // The record leaves in the national code page: a character it cannot hold would arrive as "?".
    if (const QString unheld = platform::UnheldByCp936(UploadXml(fields)); ready && !unheld.isEmpty()) {
      platform::ShowMessage(kUploadFailed + "\r以下字符无法传出：" + unheld, platform::kHintTitle,
                            platform::MB_OK | platform::MB_ICONWARNING, this);
      ready = false;
    }
    if (ready && !QDir().mkpath(ExportFolder())) {
      UploadFailed(this);
      ready = false;
    }
    const int pages = ready ? editor::GetPageCount(*editor_) : 0;
    for (int page = 0; page < pages; ++page) {
      try {
        UploadPage(fields, settings, RecordSerial(fields), page);
      } catch (const std::exception&) {
        UploadFailed(this);  // the next page follows; earlier pages stay
      }
    }
  }
  if (Form_MessagePage) Form_MessagePage->hide();
}

void TForm_Prints::ToolButton5Click() {
  RunHandler([&] { Memo2->setPlainText(LastUploadBody(main_.Connection())); }, this);
}

void TForm_Prints::Button8Click() {
  RunHandler(
      [&] {
        const UploadSettings settings = ReadUploadSettings(main_.Connection());
        Memo3->setPlainText(UnscrambleRecord(Memo2->toPlainText(), settings.exportKey));
      },
      this);
}

void TForm_Prints::ToolButton6Click() {
  TForm_MessagePage* page = MessagePageForm();
  if (!page) return;
  page->show();
  page->raise();
}

}  // namespace velmora
