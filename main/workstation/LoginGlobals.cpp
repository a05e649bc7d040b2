/*
 * Defines the shared login settings with their defaults and pads patient numbers according to two
 * of them.
 */
#include "main/workstation/LoginGlobals.h"

namespace velmora {

QString MedNoteTableName = "KV_MedNote";
QString MedNoteOutTableName = "KV_MedNoteOut";
QString PatIdLenLimited = "否";
int PatIdLength = 0;
bool NursingRecordSheetOn = true;
bool VitalSignsSheetOn = true;
bool OxytocinSheetOn = true;
bool TemperatureChartOn = true;
bool FrontPageOn = true;
bool DoctorOrdersOn = true;
bool AutoLoginMode = false;
QString InterfaceFlag;
QString InterfaceTable;
QString LisFlag;
QString LisTable;
QString ExternalMenuFlag;
QString InstitutionName;

// With a length of 8, "1234" becomes "00001234"; a longer number is returned uncut, and an empty
// one becomes all zeros.
QString PadPatId(const QString& typed) {
  if (PatIdLenLimited != "是" || PatIdLength <= 0) return typed;
  return typed.rightJustified(PatIdLength, '0');
}

}  // namespace velmora
