/*
 * Builds the XML of a hospital course record and stores upload bodies in the table Original.
 * UploadFieldsFrom merges the working context with the settings ReadUploadSettings takes from
 * KV_System, and UploadXml renders the merged fields. Line-wrapped Base64 and scrambling are
 * separate steps for the caller, because StoreUploadRow writes the body text exactly as it is
 * given.
 */
#include "main/nursing/RecordUpload.h"

#include "main/nursing/NursingSupport.h"
#include "main/workstation/PhraseCipher.h"
#include "main/workstation/WorkingContext.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace velmora {

UploadFields CurrentUploadFields;

namespace {

// Surrounding blanks are cut off, so a padded setting does not carry them into the XML or the
// upload row.
QString Setting(platform::Connection& connection, const QString& type) {
  return connection.Scalar("SELECT Parameter FROM KV_System WHERE Type = :type", {{":type", type}})
      .toString()
      .trimmed();
}

// Characters XML 1.0 can hold.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

QString Element(const QString& name, const QString& value) {
  return "<" + name + ">" + XmlEscaped(value) + "</" + name + ">";
}

}  // namespace

UploadSettings ReadUploadSettings(platform::Connection& connection) {
  UploadSettings settings;
  settings.license = Setting(connection, "上传访问令牌");
  settings.orgCode = Setting(connection, "组织机构代码");
  settings.orgName = Setting(connection, "上传医院名称");
  settings.areaCode = Setting(connection, "上传地区代码");
  settings.domainCode = Setting(connection, "上传业务域代码");
  settings.domainName = Setting(connection, "上传业务域名称");
  settings.exportKey = Setting(connection, "上传加密密钥");
  return settings;
}

// The page number, record info, file type, submit date and record state are not set here. The
// caller fills them before UploadXml and StoreUploadRow, which use them.
UploadFields UploadFieldsFrom(const WorkingContext& context, const UploadSettings& settings) {
  // Unset context fields become empty text, so whatever the field shows while unset does not reach
  // the upload.
  auto text = [](const QLineEdit* field) { return WorkingContext::IsUnset(field) ? QString() : field->text(); };
  UploadFields fields;
  fields.patId = text(context.Edit4);
  fields.regNo = fields.patId;
  fields.medNo = fields.patId;
  fields.hospitalLicense = settings.license;
  fields.hospitalCode = settings.orgCode;
  fields.hospitalName = settings.orgName;
  fields.idCard = text(context.Edit21);
  fields.healthCard = fields.idCard;
  fields.patientName = text(context.Edit3);
  const QString birthdate = text(context.Edit80);
  const QDate birthday = ParseDate(birthdate.trimmed());
  // A birthday with slashes or a time of day is rewritten as yyyy-MM-dd; a text that cannot be
  // read as a date goes out unchanged rather than being lost.
  fields.birthday = birthday.isValid() ? DateText(birthday) : birthdate;
  fields.genderName = text(context.Edit16);
  // Any other gender text gives an empty code, while the name is still sent as it stands.
  fields.genderCode = fields.genderName == "男" ? "1" : fields.genderName == "女" ? "2" : QString();
  fields.age = text(context.Edit17);
  fields.deptCode = text(context.Edit88);
  fields.deptName = text(context.Edit90);
  fields.inDate = text(context.Edit5);
  fields.recordDate = text(context.Edit82);
  fields.recordTypeNo = text(context.Edit83);
  fields.medId = text(context.Edit89);
  fields.operatorCode = text(context.Edit87);
  fields.operatorName = text(context.Edit11);
  return fields;
}

// The admission time must be a valid date and time, otherwise ConversionError is thrown, also out
// of UploadXml. Its separators drop out: a time of 08:30:00 enters the serial as 083000.
QString RecordSerial(const UploadFields& fields) {
  return fields.patId + StrToDateTime(fields.inDate).toString("yyyyMMddhhmmss") + fields.medId;
}

QString XmlEscaped(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // Goes by whole code points, so a character outside the basic plane is tested and copied as one,
  // not as two surrogate halves that would both be dropped.
  for (const char32_t c : text.toUcs4()) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      // An XML parser turns a literal carriage return into a line feed; the character reference
      // survives parsing.
      case '\r': escaped += "&#13;"; break;
      default:
        // Characters XML 1.0 cannot hold are left out, since even an escaped one would make the
        // document ill-formed.
        if (IsXmlCharacter(c)) escaped += QString::fromUcs4(&c, 1);
    }
  }
  return escaped;
}

QString UploadXml(const UploadFields& f) {
  QString xml = "<?xml version='1.0' encoding='UTF-8'?><DEHospitalCourseRecord>";
  xml += Element("HospitalCode", f.hospitalCode) + Element("HospitalLicense", f.hospitalLicense) + "<Content>";
  const std::pair<const char*, const QString*> content[] = {
      {"Srno", nullptr},  // filled below: the record serial is not one of the stored values
      {"RegNo", &f.regNo},           {"MedNo", &f.medNo},               {"PageNo", &f.pageNo},
      {"IDCard", &f.idCard},         {"HealthCard", &f.healthCard},     {"PatientName", &f.patientName},
      {"Birthday", &f.birthday},     {"GenderCode", &f.genderCode},     {"GenderName", &f.genderName},
      {"Age", &f.age},               {"HospitalCode", &f.hospitalCode}, {"HospitalName", &f.hospitalName},
      {"DeptCode", &f.deptCode},     {"DeptName", &f.deptName},         {"InDate", &f.inDate},
      {"RecordDate", &f.recordDate}, {"RecordTypeNo", &f.recordTypeNo}, {"RecordInfo", &f.recordInfo},
      {"FileType", &f.fileType},     {"OperatorCode", &f.operatorCode}, {"OperatorName", &f.operatorName},
      {"SubmitDate", &f.submitDate}, {"RecordState", &f.recordState}};
  // The elements appear in table order. The null entry selects the computed serial; the other
  // pointers refer to fields of f, so nothing is copied before escaping.
  for (const auto& [name, value] : content)
    xml += Element(QString::fromLatin1(name), value ? *value : RecordSerial(f));
  xml += "</Content></DEHospitalCourseRecord>";
  return xml;
}

QByteArray Base64Lines(const QByteArray& bytes) {
  const QByteArray plain = bytes.toBase64();
  QByteArray wrapped;
  // Leaves room for the line breaks: 100 bytes give 136 characters, and 136 / 76 * 2 adds 2, which
  // fits lines of 76 and 60 with one break between them.
  wrapped.reserve(plain.size() + plain.size() / 76 * 2);
  for (qsizetype i = 0; i < plain.size(); i += 76) {
    // The break goes before each line but the first, so the text never ends in one, and empty
    // input stays empty.
    if (i > 0) wrapped += "\r\n";
    wrapped += plain.mid(i, 76);
  }
  return wrapped;
}

// Both directions rely on the phrase cipher, so a change to that cipher also affects record texts.
QString ScrambleRecord(const QString& xml, const QString& key) { return EncryptPhraseText(xml, key); }

QString UnscrambleRecord(const QString& hex, const QString& key) { return DecryptPhraseText(hex, key); }

void StoreUploadRow(platform::Connection& connection, const UploadFields& fields, const UploadSettings& settings,
                    const QString& pageSerial, const QString& bodyXml, const QDateTime& now) {
  // One moment serves CreateDate, UpdateDate and the time part of RecordID, so the three agree.
  const QString stamp = DateTimeText(now);
  // Delete and insert belong to one transaction, so a failed insert does not commit the removal of
  // the earlier row.
  platform::Transaction transaction(connection);
  // Storing a page again replaces its row while Pigeonhole is still '0', the value new rows get.
  // Rows with another value stay, and the new row is added beside them.
  connection.Execute("DELETE FROM Original WHERE Srno = :srno AND Pigeonhole = '0'", {{":srno", pageSerial}});
  connection.Execute(
      "INSERT INTO Original (PatId, InDate, Srno, ServiceType, RecordID, IDCard, BusinessTypeNO, BodyXml, License, "
      "AreaCode, OrgCode, OrgName, DomainCode, DomainName, CreateDate, UpdateDate, HandleMark, Pigeonhole) VALUES "
      "(:patid, :indate, :srno, '2', :recordid, :idcard, '70004', :body, :license, :area, :org, :orgname, :domain, "
      ":domainname, :created, :updated, '0', '0')",
      {{":patid", fields.patId},
       {":indate", fields.inDate},
       {":srno", pageSerial},
       {":recordid", fields.patId + settings.orgCode + now.toString("yyyyMMddhhmmss") + fields.pageNo},
       {":idcard", fields.idCard},
       {":body", bodyXml},
       {":license", settings.license},
       {":area", settings.areaCode},
       {":org", settings.orgCode},
       {":orgname", settings.orgName},
       {":domain", settings.domainCode},
       {":domainname", settings.domainName},
       {":created", stamp},
       {":updated", stamp}});
  transaction.Commit();
}

QString LastUploadBody(platform::Connection& connection) {
  // The last row is the one with the highest bh, whatever its CreateDate says.
  return connection.Scalar("SELECT BodyXml FROM Original ORDER BY bh DESC LIMIT 1").toString();
}

}  // namespace velmora
