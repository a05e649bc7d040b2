/*
 * Connects the nursing forms to the main window and manages the hidden forms they share.
 * InstallNursing registers the form openers and names AttachNursing as the installer, which adds
 * the chart page, its leave guard and the menu command to a window. The shared forms are reached
 * through global pointers that NursingStartupForms sets and clears. The accessor functions return
 * such a pointer, first creating the whole set if a DeferredNursingForms object is alive.
 */
#include "main/nursing/NursingAttach.h"

#include <QAction>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

#include "main/nursing/CodePicker.h"
#include "main/nursing/NursingSheet.h"
#include "main/nursing/QueryCommands.h"
#include "main/nursing/TForm_Basy.h"
#include "main/nursing/TForm_MessagePage.h"
#include "main/nursing/TwdDataPage.h"
#include "main/patients/OrderSheetForms.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

namespace {

// Falls back to the global main window when the parent is of another type. That may be null, so
// callers test the result.
TForm_Zck* MainWindowOf(QWidget* parent) {
  if (auto* window = qobject_cast<TForm_Zck*>(parent)) return window;
  return Form_Zck;
}

void RegisterSheet(const char* name, void (*open)(TForm_Zck&, const QString&)) {
  RegisterFormOpener(name, [open](const QString& caption, QWidget* parent) {
    if (TForm_Zck* window = MainWindowOf(parent)) open(*window, caption);
  });
}

}  // namespace

void InstallNursing() {
  TForm_Zck::SetCommandInstaller("nursing", &AttachNursing);
  RegisterPrintForm();
  RegisterSheet(kVitalSignsForm, &OpenVitalSignsSheet);
  RegisterSheet(kOxytocinSheetForm, &OpenOxytocinSheet);
  RegisterSheet(kNursingRecordForm, &OpenNursingRecordSheet);
  // The combined query's 医嘱打印 and the main window's 打印医嘱单 open the interface database's order sheets.
  InstallOrderSheetForms();
  // The front page of the working context's admission, modal so that the admission cannot change under it.
  RegisterFormOpener(kFrontPageForm, [](const QString&, QWidget*) {
    TForm_Basy* page = FrontPageForm();
    if (!page) return;
    page->setWindowTitle("病案首页");
    page->FormShow();
    ShowModal(*page);
  });
  RegisterFormOpener(kTemperatureShowDataCommand, [](const QString&, QWidget* parent) {
    TForm_Zck* window = MainWindowOf(parent);
    // Clicking the page's own button runs the same path as the user does, and does nothing while
    // that button is disabled.
    if (TwdDataPage* page = window ? TwdPageOf(*window) : nullptr) page->AdvToolBarButton32->click();
  });
}

TwdDataPage* TwdPageOf(const TForm_Zck& window) {
  return window.Adv44 ? window.Adv44->findChild<TwdDataPage*>() : nullptr;
}

void AttachNursing(TForm_Zck& window) {
  // A second call for the same window stops here, so neither the page nor its connections are
  // doubled.
  if (TwdPageOf(window)) return;
  auto* page = new TwdDataPage(window, window.Adv44);
  window.Adv44->layout()->addWidget(page);
  // The window may keep the guard longer than the page exists. The QPointer then turns null and
  // the guard allows leaving.
  window.AddLeaveGuard([guarded = QPointer<TwdDataPage>(page)] { return !guarded || guarded->MayLeavePatient(); });
  // With `page` as the context object, the connection ends when the page is destroyed, so the
  // captured pointer cannot dangle.
  QObject::connect(window.Adv4, &QTabWidget::currentChanged, page, [&window, page](int index) {
    if (window.Adv4->widget(index) == window.Adv44) page->AdvToolBarButton32->click();
  });
  if (QAction* codes = window.MenuItem("工具/疾病编码")) {
    codes->setEnabled(true);
    QObject::connect(codes, &QAction::triggered, &window, [&window] { NJBBMClick(window); });
  }
  AttachQueryCommands(window);
}

void NJBBMClick(TForm_Zck& window) {
  TForm_Jbbm picker(&window);
  picker.setWindowTitle("疾病编码");
  picker.FormShow();
  ShowModal(picker);
}

NursingStartupForms::NursingStartupForms()
    : basy(std::make_unique<TForm_Basy>()),
      ssbm(std::make_unique<TForm_Ssbm>()),
      jbbm(std::make_unique<TForm_Jbbm>()),
      messagePage(std::make_unique<TForm_MessagePage>()) {
  // The globals are set only after all four forms exist; while the forms are being constructed
  // they do not yet point at this set.
  Form_Basy = basy.get();
  Form_Ssbm = ssbm.get();
  Form_Jbbm = jbbm.get();
  Form_MessagePage = messagePage.get();
}

namespace {
DeferredNursingForms* g_deferred = nullptr;
}  // namespace

DeferredNursingForms::DeferredNursingForms() { g_deferred = this; }

DeferredNursingForms::~DeferredNursingForms() {
  // Only the object registered last clears the pointer, so ending an older one leaves a newer one
  // active. The pointer is cleared before forms_ is destroyed, so an accessor called during
  // teardown returns null and does not build a new set.
  if (g_deferred == this) g_deferred = nullptr;
}

NursingStartupForms* MakeDeferredNursingForms() {
  if (g_deferred == nullptr) return nullptr;
  // The set is built once and then reused; asking for any one form creates all four.
  if (!g_deferred->forms_) g_deferred->forms_ = std::make_unique<NursingStartupForms>();
  return g_deferred->forms_.get();
}

TForm_Basy* FrontPageForm() {
  if (!Form_Basy) MakeDeferredNursingForms();
  return Form_Basy;
}

TForm_Jbbm* DiseaseCodeForm() {
  if (!Form_Jbbm) MakeDeferredNursingForms();
  return Form_Jbbm;
}

TForm_Ssbm* SurgeryCodeForm() {
  if (!Form_Ssbm) MakeDeferredNursingForms();
  return Form_Ssbm;
}

TForm_MessagePage* MessagePageForm() {
  if (!Form_MessagePage) MakeDeferredNursingForms();
  return Form_MessagePage;
}

NursingStartupForms::~NursingStartupForms() {
  // This body runs before the members are destroyed, so the globals are already null when the
  // forms are deleted.
  Form_Basy = nullptr;
  Form_Ssbm = nullptr;
  Form_Jbbm = nullptr;
  Form_MessagePage = nullptr;
}

}  // namespace velmora
