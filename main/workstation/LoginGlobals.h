#pragma once
// The login globals: set while the login form prepares and logs in, read by every other form.

#include <QString>

namespace velmora {

extern QString MedNoteTableName;     // "KV_MedNote": the record table of current in-patients
extern QString MedNoteOutTableName;  // "KV_MedNoteOut": the record table of archived admissions
extern QString PatIdLenLimited;      // "是": in-patient numbers have the fixed length PatIdLength; else "否"
extern int PatIdLength;              // the configured length; 0 when not limited

// Feature switches: each adds its node under every patient of the patient tree.
extern bool NursingRecordSheetOn;
extern bool VitalSignsSheetOn;
extern bool OxytocinSheetOn;
extern bool TemperatureChartOn;
extern bool FrontPageOn;
extern bool DoctorOrdersOn;

extern bool AutoLoginMode;  // the command line presets department and user and selects a patient

// Start-up settings that the main window copies into its working context.
extern QString InterfaceFlag;     // "yes": the patient import from the interface database
extern QString InterfaceTable;    // its patient table
extern QString LisFlag;           // "yes": laboratory results are shown
extern QString LisTable;          // the laboratory result table
extern QString ExternalMenuFlag;  // "1": the external-program menus are built when the main window shows

// The name of the institution that runs the system (front page, chart and report headings).
extern QString InstitutionName;

// Left-pads a typed in-patient number with "0" to PatIdLength when PatIdLenLimited is "是".
QString PadPatId(const QString& typed);

}  // namespace velmora
