#pragma once
// Forms and commands that the main window opens but that live in other parts of the program (patients, orders,
// nursing sheets, the temperature chart). Each part registers how its forms are opened when the program starts;
// the main window asks for them by class name ("TForm_DoctorZyyz") or command name. An opener creates its form,
// gives it the caption it is passed (an empty caption keeps the form's own), shows it modally and frees it.

#include <QString>
#include <functional>

class QWidget;

namespace velmora {

using FormOpener = std::function<void(const QString& caption, QWidget* parent)>;

// Registers (or, with an empty opener, removes) the opener of a form class or command. Returns the previous one.
FormOpener RegisterFormOpener(const QString& name, FormOpener opener);
bool HasFormOpener(const QString& name);
// Runs the registered opener; false (and nothing happens) when none is registered.
bool OpenRegisteredForm(const QString& name, const QString& caption = QString(), QWidget* parent = nullptr);

// Names of the forms and commands the patient tree and the admission load use.
inline constexpr const char* kDoctorOrdersForm = "TForm_DoctorZyyz";
inline constexpr const char* kVitalSignsForm = "TForm_SMTZ";
inline constexpr const char* kOxytocinSheetForm = "TForm_CCSJDJLB";
inline constexpr const char* kNursingRecordForm = "TForm_HLJLBD";
inline constexpr const char* kReviewersNotesForm = "TForm_QsNote";
// The record front page held in this program, shown when the front-page program cannot start.
inline constexpr const char* kFrontPageForm = "TForm_Basy";
// The temperature page's "显示数据": shows the chart data of the working context's patient again.
inline constexpr const char* kTemperatureShowDataCommand = "体温单/显示数据";

}  // namespace velmora
