#pragma once
// The record page upload's data side: the values of one upload (filled from the main window's working context
// and the upload settings each time the print form is opened), the record serial, the XML record
// DEHospitalCourseRecord of one page (every value escaped), the page picture as wrapped base64, the record
// scrambled with the program's text cipher under the record-export key, and the rows of the exchange table
// Original that the regional platform collects.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {
class Connection;
}

namespace velmora {

class WorkingContext;

// The upload settings (KV_System rows): the platform's access token, the organisation code and name, the area
// and record-domain codes, the domain name and the record-export key.
struct UploadSettings {
  QString license;     // 上传访问令牌
  QString orgCode;     // 组织机构代码
  QString orgName;     // 上传医院名称
  QString areaCode;    // 上传地区代码
  QString domainCode;  // 上传业务域代码
  QString domainName;  // 上传业务域名称
  QString exportKey;   // 上传加密密钥
};
UploadSettings ReadUploadSettings(platform::Connection& connection);

// The 25 values of one upload (named by their XML elements) and the local record-type code.
struct UploadFields {
  QString patId;  // the basis of the record serial; also RegNo and MedNo
  QString hospitalLicense, regNo, medNo, pageNo, idCard, healthCard, patientName, birthday, genderCode, genderName,
      age, hospitalCode, hospitalName, deptCode, deptName, inDate, recordDate, recordTypeNo, recordInfo,
      fileType = "JPEG", operatorCode, operatorName, submitDate, recordState = "I";
  QString medId;  // local record-type code, the end of the record serial
};

// The upload values the print command fills before it opens the print form (the print unit's globals).
extern UploadFields CurrentUploadFields;

// The values of the working context and the settings: patient, identity card, name, date of birth
// ("yyyy-mm-dd"), sex with its code ("1" 男, "2" 女, empty otherwise), age, department code and interface name,
// admission time, the record's registration time, the record type's interface and local codes, the operator.
UploadFields UploadFieldsFrom(const WorkingContext& context, const UploadSettings& settings);

// Patient id, the admission time as "yyyyMMddhhmmss" and the local record-type code, joined. ConversionError
// when the admission time is not a date and time.
QString RecordSerial(const UploadFields& fields);

// The XML record of one page: declaration, DEHospitalCourseRecord with HospitalCode, HospitalLicense and Content,
// no blanks between the tags, every value escaped.
QString UploadXml(const UploadFields& fields);
// The XML escape of a value: & < > " ' and carriage returns as references; characters XML cannot hold dropped.
QString XmlEscaped(const QString& text);

// Base64 in lines of 76 characters separated by CR LF.
QByteArray Base64Lines(const QByteArray& bytes);

// The record as it is stored: the XML in the system code page, enciphered under the key (hex text); and back.
QString ScrambleRecord(const QString& xml, const QString& key);
QString UnscrambleRecord(const QString& hex, const QString& key);

// Stores one page: the rows of this page serial (record serial + page number) that the platform has not taken
// yet (Pigeonhole "0") are replaced by the new row, in one transaction. Throws platform::DbError.
void StoreUploadRow(platform::Connection& connection, const UploadFields& fields, const UploadSettings& settings,
                    const QString& pageSerial, const QString& bodyXml, const QDateTime& now);

// BodyXml of the row of Original with the highest bh; empty for an empty table.
QString LastUploadBody(platform::Connection& connection);

}  // namespace velmora
