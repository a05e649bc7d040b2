// The window of the seal design dialog "定制印章" (SealDesignService): every control drives one of the design
// dialog's reactions, which apply to the seal at once.

#include "editor/ui/DialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/drawing/Seal.h"
#include "editor/drawing/SealDesign.h"
#include "editor/drawing/SealDesignService.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/FloatEdit.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/StyleComboBoxes.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A spin box whose value reaches the seal only by its arrows (or the arrow keys): typing alone changes nothing
// until the next step, which applies the value then shown.
class StepSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Receives the value after a step; while it is empty, steps change just the box.
  std::function<void(int)> onStep;
  void stepBy(int steps) override {
    // The base class steps first, so value() is the new number already held within the range. At a
    // maximum of 300 a further step up reports 300 again.
    QSpinBox::stepBy(steps);
    if (onStep) onStep(value());
  }
};

// A length in millimetres with tenths (kept in 0.1 mm) with its up-down buttons; every change that reads as a
// number in range is applied.
struct LengthBox {
  // Both pointers stay null until Length fills them. The widgets belong to the dialog, so copying
  // a LengthBox copies references to the same controls.
  CFloatEdit* edit = nullptr;
  CFloatSpinButtonCtrl* spin = nullptr;
};

// Builds the whole dialog in its constructor from the values in CSealDesignDlg and connects each
// input control to one of that class's reactions. The lambdas keep references to the design and to
// this object, so the design must outlive the window and the window must stay where it was
// created. Since changes are applied as they are made, OK has nothing to collect and just asks
// Validate; nothing here takes changes back on closing.
class SealDesignWindow {
 public:
  SealDesignWindow(CSealDesignDlg& design, QWidget* parent) : m_design(design), m_dialog(parent) {
    m_dialog.setWindowTitle(QStringLiteral("定制印章"));
    m_dialog.setObjectName(QStringLiteral("sealDesign"));
    auto* outer = new QVBoxLayout(&m_dialog);
    auto* halves = new QHBoxLayout;
    outer->addLayout(halves);
    auto* left = new QVBoxLayout;
    halves->addLayout(left);
    // Has to exist before BuildFoot runs, which makes its groups children of this widget. Hiding
    // or disabling it then covers both foot texts at once.
    m_right = new QWidget(&m_dialog);
    m_right->setObjectName(QStringLiteral("rightHalf"));
    auto* right = new QVBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    halves->addWidget(m_right);

    BuildArc(left, true);
    BuildArc(left, false);
    BuildRing(left);
    BuildFoot(right, 1);
    BuildFoot(right, 2);
    right->addStretch();

    auto* buttons = new QDialogButtonBox(&m_dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    auto* more = buttons->addButton(QStringLiteral("其它>>"), QDialogButtonBox::ActionRole);
    more->setObjectName(QStringLiteral("more"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &m_dialog, [this] {
      // When Validate refuses, the dialog stays open with its controls as they are.
      if (m_design.Validate()) m_dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &m_dialog, &QDialog::reject);
    QObject::connect(more, &QPushButton::clicked, &m_dialog, [this] { ToggleExpanded(); });
    outer->addWidget(buttons);
    // The dialog opens with its left half only.
    m_design.m_expanded = 1;
    ToggleExpanded();
  }

  int Run() {
    // IDOK becomes 1 and any other result becomes 2. Validate is handed to RunModal as well as
    // being connected to the OK button.
    return RunModal(m_dialog, [this] { return m_design.Validate(); }) == platform::IDOK ? 1 : 2;
  }

 private:
  // "其它>>": shows or hides the right half (the foot texts); what is hidden cannot be reached.
  void ToggleExpanded() {
    m_design.m_expanded = m_design.m_expanded != 0 ? 0 : 1;
    const bool shown = m_design.m_expanded != 0;
    m_right->setVisible(shown);
    m_right->setEnabled(shown);
    // Fits the window to the half or halves now shown; otherwise it would keep the wide size after
    // folding.
    m_dialog.adjustSize();
  }

  // Adds a text row and passes each edit to the given reaction. The reaction comes as a member
  // pointer, so one helper serves the arc texts and the foot texts alike.
  QLineEdit* Text(QFormLayout* form, const char* name, const std::string& value,
                  void (CSealDesignDlg::*apply)(const std::string&)) {
    auto* edit = new QLineEdit(Q(value), &m_dialog);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(static_cast<int>(CSealDesignDlg::kMaxTextCharacters));
    form->addRow(QStringLiteral("文字:"), edit);
    // textEdited is emitted for the user's edits but not for setText, so filling the box from code
    // would not trigger the reaction.
    QObject::connect(edit, &QLineEdit::textEdited, &m_dialog,
                     [this, apply](const QString& typed) { (m_design.*apply)(A(typed)); });
    return edit;
  }

  void Font(QFormLayout* form, const char* name, const std::string& current,
            void (CSealDesignDlg::*apply)(const std::string&)) {
    auto* box = new QComboBox(&m_dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(CFontNameComboBox::DocumentFamilies());
    // A font that is not in the list, or the empty name used when there is no seal, gives index -1
    // and leaves the box without a selection. The match is exact so that a similar family is not
    // shown instead.
    box->setCurrentIndex(box->findText(Q(current), Qt::MatchExactly));
    form->addRow(QStringLiteral("字体:"), box);
    // activated comes from the user's choice and not from setCurrentIndex, so presetting the box
    // does not change the seal.
    QObject::connect(box, &QComboBox::activated, &m_dialog,
                     [this, box, apply](int) { (m_design.*apply)(A(box->currentText())); });
  }

  void Size(QFormLayout* form, const char* name, int code, void (CSealDesignDlg::*apply)(int)) {
    auto* combo = new QComboBox(&m_dialog);
    combo->setObjectName(QString::fromLatin1(name));
    for (const std::string& entry : CSealDesignDlg::SizeEntries()) combo->addItem(Q(entry));
    // The preset is a size code and has to be turned into a list position. The reaction below
    // receives the position itself, so the entries must stay in the order of SizeEntries.
    combo->setCurrentIndex(CSealDesignDlg::EntryOfSizeCode(code));
    form->addRow(QStringLiteral("字号:"), combo);
    QObject::connect(combo, &QComboBox::activated, &m_dialog, [this, apply](int entry) { (m_design.*apply)(entry); });
  }

  QCheckBox* Check(QFormLayout* form, const QString& label, const char* name, int value,
                   void (CSealDesignDlg::*apply)()) {
    auto* box = new QCheckBox(label, &m_dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(value != 0);
    form->addRow(box);
    // The reaction gets no state, just one call for each click. clicked is not emitted by
    // setChecked, so the preset above does not count as one.
    QObject::connect(box, &QCheckBox::clicked, &m_dialog, [this, apply] { (m_design.*apply)(); });
    return box;
  }

  void Step(QFormLayout* form, const QString& label, const char* name, int value, int minimum, int maximum,
            void (CSealDesignDlg::*apply)(int)) {
    auto* spin = new StepSpinBox(&m_dialog);
    spin->setObjectName(QString::fromLatin1(name));
    // The range must be set before the value: a new spin box takes 0 to 99, so a preset of 150
    // would be cut to 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    // The handler is a plain member of StepSpinBox and not a signal connection. Typing a number
    // therefore does not reach the design until stepBy runs.
    spin->onStep = [this, apply](int shown) { (m_design.*apply)(shown); };
    form->addRow(label, spin);
  }

  // `minimumMm`: the foot positions start at the seal's top edge (0), the radii at 1 mm.
  LengthBox Length(QFormLayout* form, const QString& label, const char* name, int tenths,
                   std::function<void(int)> apply, float minimumMm = 1.0f) {
    LengthBox box;
    box.edit = new CFloatEdit(&m_dialog);
    box.edit->setObjectName(QString::fromLatin1(name));
    box.spin = new CFloatSpinButtonCtrl(&m_dialog);
    box.spin->setObjectName(QString::fromLatin1(name) + QStringLiteral("Spin"));
    box.spin->SetBuddy(box.edit);
    // The limits are in millimetres while the value goes in and out in tenths, so a minimum of 1.0
    // corresponds to 10 tenths.
    box.spin->SetRange(minimumMm, 999999.0f);
    // With false the tenths are written into the box, with true they are read back. This happens
    // before the connection below, so loading the value does not apply it.
    DDX_FloatEditTenths(false, *box.edit, tenths);
    auto* row = new QHBoxLayout;
    row->addWidget(box.edit);
    row->addWidget(box.spin);
    form->addRow(label, row);
    CFloatEdit* edit = box.edit;
    // textChanged also covers text set from code, such as by the up-down buttons, which textEdited
    // would miss. The lambda holds its own copy of apply, since the parameter is gone once Length
    // returns.
    QObject::connect(edit, &QLineEdit::textChanged, &m_dialog, [edit, apply](const QString&) {
      // A half-typed or out-of-range number is passed over, so the design keeps the last valid
      // length. A valid 12.5 arrives as 125.
      if (edit->Validate() != CFloatEdit::kValid) return;
      int value = 0;
      DDX_FloatEditTenths(true, *edit, value);
      apply(value);
    });
    return box;
  }

  // "上绕文字" (top) or "下绕文字" (bottom).
  void BuildArc(QVBoxLayout* column, bool top) {
    auto* group = new QGroupBox(top ? QStringLiteral("上绕文字") : QStringLiteral("下绕文字"), &m_dialog);
    auto* form = new QFormLayout(group);
    column->addWidget(group);
    // The lambdas capture this reference by reference, which binds them to the design object
    // itself, so they remain usable after the method returns.
    CSealDesignDlg& d = m_design;
    // There may be no seal; the font names are then taken as empty. The other presets come from
    // the design's own members.
    const CSeal* seal = d.Seal();
    if (top) {
      Text(form, "topText", d.m_topText, &CSealDesignDlg::OnTopText);
      Font(form, "topFont", seal != nullptr ? seal->GetTopFontName() : std::string(), &CSealDesignDlg::OnTopFont);
      Size(form, "topSize", d.m_topSize, &CSealDesignDlg::OnTopSize);
      Check(form, QStringLiteral("加粗"), "topBold", d.m_topBold, &CSealDesignDlg::OnTopBold);
      Step(form, QStringLiteral("字型 %:"), "topAspect", d.m_topAspect, 30, 300, &CSealDesignDlg::OnTopAspectStep);
      Step(form, QStringLiteral("间距 度:"), "topSpacing", d.m_topSpacing, 0, 360, &CSealDesignDlg::OnTopSpacingStep);
      Length(form, QStringLiteral("环绕半径:"), "topRadius", d.m_topRadius, [&d](int v) { d.OnTopRadius(v); });
    } else {
      Text(form, "botText", d.m_botText, &CSealDesignDlg::OnBotText);
      Font(form, "botFont", seal != nullptr ? seal->GetBotFontName() : std::string(), &CSealDesignDlg::OnBotFont);
      Size(form, "botSize", d.m_botSize, &CSealDesignDlg::OnBotSize);
      Check(form, QStringLiteral("加粗"), "botBold", d.m_botBold, &CSealDesignDlg::OnBotBold);
      Step(form, QStringLiteral("字型 %:"), "botAspect", d.m_botAspect, 30, 300, &CSealDesignDlg::OnBotAspectStep);
      Step(form, QStringLiteral("间距 度:"), "botSpacing", d.m_botSpacing, 0, 360, &CSealDesignDlg::OnBotSpacingStep);
      Length(form, QStringLiteral("环绕半径:"), "botRadius", d.m_botRadius, [&d](int v) { d.OnBotRadius(v); });
    }
  }

  // The ring, the emblem, the colour, the passwords and the mark.
  void BuildRing(QVBoxLayout* column) {
    CSealDesignDlg& d = m_design;
    auto* ring = new QGroupBox(QStringLiteral("外圆"), &m_dialog);
    auto* ringForm = new QFormLayout(ring);
    column->addWidget(ring);
    Length(ringForm, QStringLiteral("半径:"), "outerRadius", d.m_outerRadius, [&d](int v) { d.OnOuterRadius(v); });
    // The line-style box (1380) draws its entries as lines of the styles, in the seal's colour.
    auto* style = new CLineStyleComboBox(&m_dialog, 1380);
    style->setObjectName(QStringLiteral("ringStyle"));
    // Both groups of styles are filled in before SelectStyle, so that the current style can be
    // found among them.
    style->FillBasicStyles();
    style->FillDoubleStyles();
    style->SetLineColour(d.m_sealColour);
    style->SelectStyle(d.m_ringStyle);
    ringForm->addRow(QStringLiteral("线型:"), style);
    QObject::connect(style, &QComboBox::activated, &m_dialog, [&d, style] { d.OnRingStyle(LineStyleOf(style)); });

    auto* emblemGroup = new QGroupBox(QStringLiteral("印徽"), &m_dialog);
    auto* emblemForm = new QFormLayout(emblemGroup);
    column->addWidget(emblemGroup);
    auto* emblem = new QComboBox(&m_dialog);
    emblem->setObjectName(QStringLiteral("emblemKind"));
    // Each entry carries its value as item data. Selection and reaction both go by that value, so
    // the order of the entries does not matter; an unknown value leaves the box without a
    // selection.
    for (const auto& [name, value] : d.EmblemEntries()) emblem->addItem(Q(name), value);
    emblem->setCurrentIndex(emblem->findData(d.CurrentEmblemValue()));
    emblemForm->addRow(QStringLiteral("类型:"), emblem);
    QObject::connect(emblem, &QComboBox::activated, &m_dialog, [&d, emblem] { d.OnEmblem(emblem->currentData().toInt()); });
    Length(emblemForm, QStringLiteral("半径:"), "emblemRadius", d.m_emblemRadius, [&d](int v) { d.OnEmblemRadius(v); });

    auto* form = new QFormLayout;
    column->addLayout(form);
    auto* colour = new ColourButton(&m_dialog, "sealColour", d.m_sealColour, false);
    colour->onChosen = [&d](COLORREF chosen) { d.OnSealColour(chosen); };
    form->addRow(QStringLiteral("印章颜色:"), colour);
    auto* designButton = new QPushButton(QStringLiteral("设计密码"), &m_dialog);
    designButton->setObjectName(QStringLiteral("designPassword"));
    auto* use = new QPushButton(QStringLiteral("使用密码"), &m_dialog);
    use->setObjectName(QStringLiteral("usePassword"));
    // The seal design window is passed as the parent, so that whatever the reaction opens stands
    // in front of it.
    QObject::connect(designButton, &QPushButton::clicked, &m_dialog, [this] { m_design.OnDesignPassword(&m_dialog); });
    QObject::connect(use, &QPushButton::clicked, &m_dialog, [this] { m_design.OnUsePassword(&m_dialog); });
    auto* passwords = new QHBoxLayout;
    passwords->addWidget(designButton);
    passwords->addWidget(use);
    form->addRow(passwords);
    // For display only: the number is read once on opening and no reaction is connected to the
    // box.
    auto* mark = new QLineEdit(QString::number(d.m_mark), &m_dialog);
    mark->setObjectName(QStringLiteral("mark"));
    mark->setReadOnly(true);
    form->addRow(QStringLiteral("本印章防伪标识为"), mark);
  }

  // "底额文字1" or "底额文字2", in the right half.
  void BuildFoot(QVBoxLayout* column, int which) {
    CSealDesignDlg& d = m_design;
    const CSeal* seal = d.Seal();
    const bool first = which == 1;
    auto* group = new QGroupBox(first ? QStringLiteral("底额文字1") : QStringLiteral("底额文字2"), m_right);
    auto* form = new QFormLayout(group);
    column->addWidget(group);
    // Points to the member because the position box is created further down, after the text row
    // that refers to it. The lambda below keeps this pointer and follows it when the user types,
    // by which time Length has filled the member.
    LengthBox* position = first ? &m_foot1Top : &m_foot2Top;
    QLineEdit* text = Text(form, first ? "footText1" : "footText2", first ? d.m_footText1 : d.m_footText2,
                           first ? &CSealDesignDlg::OnFootText1 : &CSealDesignDlg::OnFootText2);
    // The position box shows where a new text stands.
    QObject::connect(text, &QLineEdit::textEdited, &m_dialog, [this, first, position] {
      int tenths = first ? m_design.m_foot1Top : m_design.m_foot2Top;
      // Without the blocker, writing the box would emit textChanged and send the position back to
      // the design as if the user had entered it.
      QSignalBlocker quiet(position->edit);
      DDX_FloatEditTenths(false, *position->edit, tenths);
    });
    Font(form, first ? "foot1Font" : "foot2Font",
         seal == nullptr ? std::string() : first ? seal->GetFoot1FontName() : seal->GetFoot2FontName(),
         first ? &CSealDesignDlg::OnFoot1Font : &CSealDesignDlg::OnFoot2Font);
    Size(form, first ? "foot1Size" : "foot2Size", first ? d.m_foot1Size : d.m_foot2Size,
         first ? &CSealDesignDlg::OnFoot1Size : &CSealDesignDlg::OnFoot2Size);
    Check(form, QStringLiteral("加粗"), first ? "foot1Bold" : "foot2Bold", first ? d.m_foot1Bold : d.m_foot2Bold,
          first ? &CSealDesignDlg::OnFoot1Bold : &CSealDesignDlg::OnFoot2Bold);
    *position = Length(form, QStringLiteral("位置:"), first ? "foot1Top" : "foot2Top", first ? d.m_foot1Top : d.m_foot2Top,
                       [&d, first](int v) { first ? d.OnFoot1Top(v) : d.OnFoot2Top(v); }, 0.0f);
    Check(form, QStringLiteral("长型"), first ? "foot1Long" : "foot2Long", first ? d.m_foot1Long : d.m_foot2Long,
          first ? &CSealDesignDlg::OnFoot1Long : &CSealDesignDlg::OnFoot2Long);
  }

  // Borrowed from the caller, unlike m_dialog, which is held by value and deletes its child
  // widgets when the window goes.
  CSealDesignDlg& m_design;
  QDialog m_dialog;
  QWidget* m_right = nullptr;
  LengthBox m_foot1Top;
  LengthBox m_foot2Top;
};

int RunSealDesignDialog(CSealDesignDlg& design, QWidget* parent) {
  // The window lives on the stack for the length of the modal run, which keeps the `this` captured
  // by its lambdas valid.
  SealDesignWindow window(design, parent);
  return window.Run();
}

class UiSealDesign : public SealDesignService {
 public:
  int ShowSealDesign(CSealDesignDlg& dialog, QWidget* parent) override { return RunSealDesignDialog(dialog, parent); }
  bool ChoosePictureFile(const QString& filter, std::string& path) override {
    // The qualification is needed: the bare name would find this method first and call it again
    // without end.
    return pellon::ChoosePictureFile(filter, path);
  }
};

}  // namespace

SealDesignService& UiSealDesignService() {
  // Created on the first call and kept until the program ends, so callers may hold on to the
  // reference. The object has no data of its own; each dialog run builds its own window.
  static UiSealDesign design;
  return design;
}

}  // namespace pellon
