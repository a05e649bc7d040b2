#pragma once
// Hooks the nursing forms into the program: the temperature-chart data page on the main window's page
// "体温单" (run its 显示数据 whenever the page becomes active), the nursing sheets opened from the patient
// tree's nodes, and the disease-code look-up of the Tools menu. The program calls InstallNursing() once at
// start; each new main window then gets the page and the commands.

#include <memory>

namespace velmora {

class TForm_Basy;
class TForm_Jbbm;
class TForm_MessagePage;
class TForm_Ssbm;
class TForm_Zck;
class TwdDataPage;

// The forms the program creates hidden at start, after the login form, and keeps until it ends: the front
// page, the surgery-code and disease-code pickers and the transfer message (Form_Basy, Form_Ssbm, Form_Jbbm,
// Form_MessagePage point at them while they live).
struct NursingStartupForms {
  NursingStartupForms();
  ~NursingStartupForms();
  std::unique_ptr<TForm_Basy> basy;
  std::unique_ptr<TForm_Ssbm> ssbm;
  std::unique_ptr<TForm_Jbbm> jbbm;
  std::unique_ptr<TForm_MessagePage> messagePage;
};

// The program's hidden forms made when first used instead of at start: while this lives, the first call of
// FrontPageForm(), DiseaseCodeForm(), SurgeryCodeForm() or MessagePageForm() makes the whole set
// (NursingStartupForms), which lives until this ends.
class DeferredNursingForms {
 public:
  DeferredNursingForms();
  ~DeferredNursingForms();
  DeferredNursingForms(const DeferredNursingForms&) = delete;
  DeferredNursingForms& operator=(const DeferredNursingForms&) = delete;
  // Whether the set has been made.
  bool Made() const { return forms_ != nullptr; }

 private:
  friend NursingStartupForms* MakeDeferredNursingForms();
  std::unique_ptr<NursingStartupForms> forms_;
};

// The hidden forms: the ones that exist, else made now when the program defers them; null otherwise.
TForm_Basy* FrontPageForm();
TForm_Jbbm* DiseaseCodeForm();
TForm_Ssbm* SurgeryCodeForm();
TForm_MessagePage* MessagePageForm();

void InstallNursing();
// The Tools menu's 疾病编码: a disease-code picker of its own, shown modally and freed.
void NJBBMClick(TForm_Zck& window);
// What InstallNursing() does for one main window.
void AttachNursing(TForm_Zck& window);
// The data page of a main window; null when none is attached.
TwdDataPage* TwdPageOf(const TForm_Zck& window);

}  // namespace velmora
