/*
 * Tests how a nursing record is turned into XML and stored as rows of the Original table. The
 * UploadRecord tests call the text functions directly on SampleFields and use no database. In the
 * RecordUploadTest cases SetUp fills the window and the system parameters, a test may change one
 * of them, and Upload then drives the print form against a recording editor that supplies the page
 * pictures. The outcome is read back from the table, the export folder, the collected messages and
 * the message page published through Form_MessagePage.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "main/nursing/NursingSupport.h"
#include "main/nursing/RecordUpload.h"
#include "main/nursing/TForm_MessagePage.h"
#include "main/nursing/TForm_Prints.h"
#include "main/workstation/PhraseCipher.h"
#include "platform/db/Query.h"
#include "tests/main/nursing/NursingTestSupport.h"
#include "tests/main/nursing/RecordingEditor.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

// The elements of an XML record, by name (the later of two equal names wins: Content's HospitalCode).
QMap<QString, QString> Elements(const QString& xml, QStringList* order = nullptr) {
  QMap<QString, QString> values;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = reader.name().toString();
    if (order) *order << name;
    // The two containers are passed over so that the loop goes on into their children;
    // readElementText would report an error on meeting a child element.
    if (name == "DEHospitalCourseRecord" || name == "Content") continue;
    values[name] = reader.readElementText();
  }
  // A parse error also makes atEnd true, so a malformed record ends the loop quietly with the
  // values read so far; this check tells the two apart.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return values;
}

UploadFields SampleFields() {
  UploadFields f;
  f.patId = "0000123";
  f.regNo = f.medNo = f.patId;
  f.hospitalLicense = "0123456789abcdef0123456789abcdef";
  f.hospitalCode = "H001";
  f.hospitalName = "第一医院";
  f.idCard = f.healthCard = "110101199003071234";
  f.patientName = "张&<三>\"'";
  f.birthday = "1990-03-07";
  f.genderCode = "1";
  f.genderName = "男";
  f.age = "34岁";
  f.deptCode = "01";
  f.deptName = "内科";
  f.inDate = "2024-03-01 08:30:00";
  f.recordDate = "2024-03-01 09:00:00";
  f.recordTypeNo = "C01";
  f.medId = "07";
  f.pageNo = "2";
  f.recordInfo = "AAAA\r\nBBBB";
  f.operatorCode = "9";
  f.operatorName = "王医生";
  f.submitDate = "2024-03-02 10:00:00";
  return f;
}

TEST(UploadRecord, TheXmlRecordHoldsEveryFieldInOrderEscaped) {
  const UploadFields f = SampleFields();
  const QString xml = UploadXml(f);
  EXPECT_TRUE(xml.startsWith("<?xml version='1.0' encoding='UTF-8'?><DEHospitalCourseRecord><HospitalCode>H001"
                             "</HospitalCode><HospitalLicense>"));
  EXPECT_FALSE(xml.contains("> <"));
  EXPECT_FALSE(xml.contains(">\n<"));
  EXPECT_TRUE(xml.contains("<PatientName>张&amp;&lt;三&gt;&quot;&apos;</PatientName>"));
  QStringList order;
  const QMap<QString, QString> values = Elements(xml, &order);
  EXPECT_EQ(order, QStringList({"DEHospitalCourseRecord", "HospitalCode", "HospitalLicense", "Content", "Srno", "RegNo",
                                "MedNo", "PageNo", "IDCard", "HealthCard", "PatientName", "Birthday", "GenderCode",
                                "GenderName", "Age", "HospitalCode", "HospitalName", "DeptCode", "DeptName", "InDate",
                                "RecordDate", "RecordTypeNo", "RecordInfo", "FileType", "OperatorCode", "OperatorName",
                                "SubmitDate", "RecordState"}));
  // Patient 0000123, the admission time 2024-03-01 08:30:00 as 14 digits, then medId 07. The page
  // number is not part of it.
  EXPECT_EQ(values["Srno"], "000012320240301083000" "07");
  EXPECT_EQ(values["PatientName"], f.patientName);
  // An XML parser turns a literal CR LF into LF, so getting the CR back shows that it was written
  // as a character reference.
  EXPECT_EQ(values["RecordInfo"], "AAAA\r\nBBBB");
  EXPECT_EQ(values["FileType"], "JPEG");
  EXPECT_EQ(values["RecordState"], "I");
}

TEST(UploadRecord, EscapingDropsWhatXmlCannotHold) {
  EXPECT_EQ(XmlEscaped(QString("a") + QChar(0x01) + "b" + QChar(0x0B) + "c\td\ne"), "abc\td\ne");
  EXPECT_EQ(XmlEscaped("x\r\ny"), "x&#13;\ny");
  EXPECT_EQ(XmlEscaped("<&>"), "&lt;&amp;&gt;");
}

TEST(UploadRecord, Base64LinesAreSeventySixCharactersSeparatedByCrLf) {
  QByteArray bytes;
  // 200 bytes make 67 groups of three, the last one padded, and so 67 * 4 = 268 characters: three
  // full lines of 76 and one of 40.
  for (int i = 0; i < 200; ++i) bytes += char(i);
  const QByteArray wrapped = Base64Lines(bytes);
  const QList<QByteArray> lines = wrapped.split('\n');
  ASSERT_EQ(lines.size(), 4);  // 268 characters
  // Splitting at LF leaves the CR on the first three lines; the comparison holds only if exactly
  // 76 characters stand before it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], lines[i].left(76) + "\r") << i;
  EXPECT_EQ(lines[3].size(), 268 - 3 * 76);
  EXPECT_FALSE(wrapped.endsWith("\r\n"));
  EXPECT_EQ(QByteArray::fromBase64(QByteArray(wrapped).replace("\r\n", "")), bytes);
  EXPECT_EQ(Base64Lines(QByteArray(57, 'a')).size(), 76);  // exactly one line, no break
}

TEST(UploadRecord, TheSerialJoinsPatientAdmissionAndTypeAndNeedsAnAdmissionTime) {
  UploadFields f = SampleFields();
  EXPECT_EQ(RecordSerial(f), "00001232024030108300007");
  f.inDate = "不是日期";
  EXPECT_THROW(RecordSerial(f), ConversionError);
}

TEST(UploadRecord, TheScrambledRecordComesBackUnchanged) {
  const QString xml = UploadXml(SampleFields());
  const QString hex = ScrambleRecord(xml, "yi,er,san");
  EXPECT_FALSE(hex.contains("张"));
  EXPECT_EQ(UnscrambleRecord(hex, "yi,er,san"), xml);
  EXPECT_NE(UnscrambleRecord(hex, "si,wu,liu"), xml);
}

// Drives the page upload on the engine given as parameter. Members are destroyed in reverse order,
// so editors_, declared first, keeps its factory installed until the window in fx_ is gone.
class RecordUploadTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
    TForm_Zck& w = fx_->Window();
    w.SetShownMedType("病程记录");
    w.SetIDNumber("110101199003071234");
    w.SetBirthdate("1990-3-7");
    w.SetPatName("张&三");
    w.SetMedId("07");
    w.SetOperatorCode("9");
    fx_->Workstation().SetSystemParameter("上传加密密钥", kKey);
    fx_->Workstation().SetSystemParameter("组织机构代码", "H001");
    fx_->Workstation().SetSystemParameter("上传访问令牌", "0123456789abcdef0123456789abcdef");
    fx_->Workstation().SetSystemParameter("上传地区代码", "110000000");
    fx_->Workstation().SetSystemParameter("上传业务域代码", "100000001");
    fx_->Workstation().SetSystemParameter("上传业务域名称", "病历");
    fx_->Workstation().SetSystemParameter("上传医院名称", "第一医院");
    // Shown beforehand, so that a hidden page after Upload proves that the upload closed it.
    messagePage_.show();
    Form_MessagePage = &messagePage_;
    // Files left by an earlier test would otherwise appear in the folder listing that is compared
    // exactly.
    QDir(TForm_Prints::ExportFolder()).removeRecursively();
  }
  // messagePage_ dies with the fixture object, so the global must stop pointing at it first.
  void TearDown() override { Form_MessagePage = nullptr; }

  // Runs one upload through the print form. The fields are read afresh from the window and the
  // settings, so a test changes those before calling. The page count must be in the log before the
  // form asks for it, and Memo2 is copied because the form dies on return.
  void Upload(int pages) {
    CurrentUploadFields = UploadFieldsFrom(fx_->Window(), ReadUploadSettings(fx_->Db()));
    editors_.Log().pageCount = pages;
    TForm_Prints form(fx_->Window());
    form.FormShow();
    form.ToolButton10Click();
    lastMemo2_ = form.Memo2->toPlainText();
  }
  // Row serials in bh order; duplicates are kept, so the list also shows rows that an upload did
  // not replace.
  QStringList Serials() {
    platform::Query query(fx_->Db());
    query.SetSql("SELECT Srno FROM Original ORDER BY bh");
    query.Open();
    QStringList serials;
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) serials << rows.Trimmed("Srno");
    return serials;
  }

  static constexpr const char* kKey = "bing,li,shang,chuan,mi,yao";
  test::RecordingEditors editors_;
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
  TForm_MessagePage messagePage_;
  QString lastMemo2_;
};

TEST_P(RecordUploadTest, EachPageBecomesOneRowWithItsJpegAndScrambledRecord) {
  Upload(3);
  // A row's Srno adds the page number, counted from 1, to this text, while the Srno inside the XML
  // stays without it. The picture files count from 0, so page 2 is 1.JPG.
  const QString serial = admission_.patId + "20240301083000" + "07";
  EXPECT_EQ(Serials(), QStringList({serial + "1", serial + "2", serial + "3"}));
  const QDir folder(TForm_Prints::ExportFolder());
  EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), QStringList({"0.JPG", "1.JPG", "2.JPG"}));
  EXPECT_TRUE(QImage(folder.filePath("1.JPG"), "JPG").size() == QSize(210, 297));
  EXPECT_TRUE(fx_->MessageTexts().isEmpty()) << fx_->MessageTexts().join('\n').toStdString();
  EXPECT_TRUE(messagePage_.isHidden());

  platform::Query row(fx_->Db());
  row.SetSql("SELECT * FROM Original WHERE Srno = :srno");
  row.Bind(":srno", serial + "2");
  row.Open();
  ASSERT_EQ(row.RecordCount(), 1);
  EXPECT_EQ(row.Trimmed("PatId"), admission_.patId);
  EXPECT_EQ(row.Trimmed("InDate"), admission_.inDate);
  EXPECT_EQ(row.Trimmed("ServiceType"), "2");
  EXPECT_EQ(row.Trimmed("BusinessTypeNO"), "70004");
  EXPECT_EQ(row.Trimmed("HandleMark"), "0");
  EXPECT_EQ(row.Trimmed("Pigeonhole"), "0");
  EXPECT_EQ(row.Trimmed("AreaCode"), "110000000");
  EXPECT_EQ(row.Trimmed("DomainCode"), "100000001");
  EXPECT_EQ(row.Trimmed("OrgName"), "第一医院");
  EXPECT_TRUE(row.Trimmed("RecordID").startsWith(admission_.patId + "H001"));
  EXPECT_TRUE(row.Trimmed("RecordID").endsWith("2"));
  EXPECT_EQ(row.Trimmed("CreateDate"), row.Trimmed("UpdateDate"));

  const QMap<QString, QString> values = Elements(DecryptPhraseText(row.Text("BodyXml"), kKey));
  EXPECT_EQ(values["PatientName"], "张&三");
  EXPECT_EQ(values["PageNo"], "2");
  EXPECT_EQ(values["Birthday"], "1990-03-07");
  EXPECT_EQ(values["GenderCode"], "1");
  EXPECT_EQ(values["HospitalCode"], "H001");
  EXPECT_EQ(values["Srno"], serial);
  // By default fromBase64 skips characters outside its alphabet, so the CR LF breaks need no
  // removal here.
  const QByteArray picture = QByteArray::fromBase64(values["RecordInfo"].toLatin1());
  EXPECT_EQ(picture, [&] {
    QFile jpeg(folder.filePath("1.JPG"));
    jpeg.open(QIODevice::ReadOnly);
    return jpeg.readAll();
  }());
  EXPECT_EQ(lastMemo2_, fx_->Db().Scalar("SELECT BodyXml FROM Original WHERE Srno = :s", {{":s", serial + "3"}}).toString());
}

TEST_P(RecordUploadTest, ASecondUploadReplacesTheRowsThePlatformHasNotTaken) {
  Upload(3);
  const QString serial = admission_.patId + "20240301083000" + "07";
  // Marks page 1 as taken. The second upload then removes only the two rows still at 0 and writes
  // three new ones: 3 - 2 + 3 = 4 rows, with page 1 twice.
  fx_->Db().Execute("UPDATE Original SET Pigeonhole = '1' WHERE Srno = :s", {{":s", serial + "1"}});
  Upload(3);
  EXPECT_EQ(Serials(), QStringList({serial + "1", serial + "1", serial + "2", serial + "3"}));
  EXPECT_EQ(fx_->Db().Scalar("SELECT COUNT(*) FROM Original WHERE Pigeonhole = '0'").toInt(), 3);
}

TEST_P(RecordUploadTest, AShortIdentityNumberUploadsNothingAndClosesTheProgressForm) {
  // SetUp gives a number of 18 characters. With this one the upload ends without a row or a
  // message, yet it must still hide the message page.
  fx_->Window().SetIDNumber("110101900307123");  // 15 characters
  Upload(3);
  EXPECT_TRUE(Serials().isEmpty());
  EXPECT_TRUE(messagePage_.isHidden());
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
}

TEST_P(RecordUploadTest, AFailingPageIsReportedAndTheOthersStillGo) {
  // Failing pages are indexes from 0, so 1 is the second page: its row is missing, the third page
  // keeps its number, and one warning is shown.
  editors_.Log().failingPages = QStringList({"1"});
  Upload(3);
  const QString serial = admission_.patId + "20240301083000" + "07";
  EXPECT_EQ(Serials(), QStringList({serial + "1", serial + "3"}));
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"接口传出数据失败"}));
  EXPECT_EQ(fx_->Messages().Last().Icon(), platform::MB_ICONWARNING);
  EXPECT_EQ(fx_->Messages().Last().title, "提示");
}

TEST_P(RecordUploadTest, WithoutTheRecordExportKeyNothingLeaves) {
  fx_->Workstation().SetSystemParameter("上传加密密钥", "");
  // Two pages are asked for, but the operator is told of the failure once.
  Upload(2);
  EXPECT_TRUE(Serials().isEmpty());
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"接口传出数据失败"}));
  EXPECT_TRUE(messagePage_.isHidden());
}

// A name with a character the national code page cannot hold would reach the platform with "?" in its place: the
// record does not leave, and the operator is told which character.
TEST_P(RecordUploadTest, ANameTheCodePageCannotHoldDoesNotLeaveAltered) {
  // U+20BB7 lies outside the Basic Multilingual Plane and takes two QChars; the message has to
  // name it whole, not half of the pair.
  fx_->Window().SetPatName(QString::fromUtf8("张\U00020BB7"));
  Upload(2);
  EXPECT_TRUE(Serials().isEmpty());
  EXPECT_EQ(fx_->MessageTexts(), QStringList({QString::fromUtf8("接口传出数据失败\r以下字符无法传出：\U00020BB7")}));
  EXPECT_TRUE(messagePage_.isHidden());
}

TEST_P(RecordUploadTest, ReadBackThenUnscrambleShowsTheLastPagesRecord) {
  TForm_Prints empty(fx_->Window());
  empty.ToolButton5Click();
  EXPECT_TRUE(empty.Memo2->toPlainText().isEmpty());
  Upload(2);
  // A new form has none of the uploading form's text, so what it shows must come from the stored
  // rows: ToolButton5Click fetches the last page's body and Button8Click unscrambles it into
  // Memo3.
  TForm_Prints form(fx_->Window());
  form.ToolButton5Click();
  form.Button8Click();
  const QMap<QString, QString> values = Elements(form.Memo3->toPlainText());
  EXPECT_EQ(values["PageNo"], "2");
  EXPECT_EQ(values["PatientName"], "张&三");
  // The finished upload hid the message page, so its being visible now is the work of this click.
  form.ToolButton6Click();
  EXPECT_FALSE(messagePage_.isHidden());
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordUploadTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
