// The window of the seal design dialog "定制印章" (SealDesignService): every control drives one of the design
// dialog's reactions, which apply to the seal at once.

#include "editor/ui/DialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/drawing/SealDesign.h"
#include "editor/drawing/SealDesignService.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PageControls.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

int RunSealDesignDialog(CSealDesignDlg& design, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("定制印章"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto text = [&](const QString& label, const char* name, const std::string& value,
                  void (CSealDesignDlg::*apply)(const std::string&)) {
    auto* edit = new QLineEdit(Q(value), &dialog);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(static_cast<int>(CSealDesignDlg::kMaxTextCharacters));
    form->addRow(label, edit);
    QObject::connect(edit, &QLineEdit::textEdited, &dialog, [&design, apply](const QString& typed) { (design.*apply)(A(typed)); });
  };
  text(QStringLiteral("上绕文字:"), "topText", design.m_topText, &CSealDesignDlg::OnTopText);
  text(QStringLiteral("下绕文字:"), "botText", design.m_botText, &CSealDesignDlg::OnBotText);
  text(QStringLiteral("底额文字1:"), "footText1", design.m_footText1, &CSealDesignDlg::OnFootText1);
  text(QStringLiteral("底额文字2:"), "footText2", design.m_footText2, &CSealDesignDlg::OnFootText2);
  auto sizes = [&](const QString& label, const char* name, int code, void (CSealDesignDlg::*apply)(int)) {
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QString::fromLatin1(name));
    for (const std::string& entry : CSealDesignDlg::SizeEntries()) combo->addItem(Q(entry));
    combo->setCurrentIndex(CSealDesignDlg::EntryOfSizeCode(code));
    form->addRow(label, combo);
    QObject::connect(combo, &QComboBox::activated, &dialog, [&design, apply](int entry) { (design.*apply)(entry); });
  };
  sizes(QStringLiteral("上绕字号:"), "topSize", design.m_topSize, &CSealDesignDlg::OnTopSize);
  sizes(QStringLiteral("下绕字号:"), "botSize", design.m_botSize, &CSealDesignDlg::OnBotSize);
  sizes(QStringLiteral("底额1字号:"), "foot1Size", design.m_foot1Size, &CSealDesignDlg::OnFoot1Size);
  sizes(QStringLiteral("底额2字号:"), "foot2Size", design.m_foot2Size, &CSealDesignDlg::OnFoot2Size);
  auto check = [&](const QString& label, const char* name, int value, void (CSealDesignDlg::*apply)()) {
    auto* box = new QCheckBox(label, &dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(value != 0);
    form->addRow(box);
    QObject::connect(box, &QCheckBox::clicked, &dialog, [&design, apply] { (design.*apply)(); });
  };
  check(QStringLiteral("底额1加粗"), "foot1Bold", design.m_foot1Bold, &CSealDesignDlg::OnFoot1Bold);
  check(QStringLiteral("底额1长型"), "foot1Long", design.m_foot1Long, &CSealDesignDlg::OnFoot1Long);
  check(QStringLiteral("底额2加粗"), "foot2Bold", design.m_foot2Bold, &CSealDesignDlg::OnFoot2Bold);
  check(QStringLiteral("底额2长型"), "foot2Long", design.m_foot2Long, &CSealDesignDlg::OnFoot2Long);
  auto length = [&](const QString& label, const char* name, int tenths, void (CSealDesignDlg::*apply)(int)) {
    auto* edit = MakeLengthEdit(&dialog, name, tenths, 0.0, 999999.0);
    form->addRow(label, edit);
    QObject::connect(edit, &QLineEdit::textEdited, &dialog, [&design, edit, apply] { (design.*apply)(TakeLength(edit, 0.0)); });
  };
  length(QStringLiteral("底额1位置:"), "foot1Top", design.m_foot1Top, &CSealDesignDlg::OnFoot1Top);
  length(QStringLiteral("底额2位置:"), "foot2Top", design.m_foot2Top, &CSealDesignDlg::OnFoot2Top);
  length(QStringLiteral("印徽半径:"), "emblemRadius", design.m_emblemRadius, &CSealDesignDlg::OnEmblemRadius);
  auto* outer = MakeLengthEdit(&dialog, "outerRadius", design.m_outerRadius, 1.0, 999999.0);
  form->addRow(QStringLiteral("外圆半径:"), outer);
  QObject::connect(outer, &QLineEdit::textEdited, &dialog, [&design, outer] { design.OnOuterRadius(TakeLength(outer, 1.0)); });
  auto* emblem = new QComboBox(&dialog);
  for (const auto& [name, value] : design.EmblemEntries()) emblem->addItem(Q(name), value);
  emblem->setCurrentIndex(emblem->findData(design.CurrentEmblemValue()));
  form->addRow(QStringLiteral("印徽类型:"), emblem);
  QObject::connect(emblem, &QComboBox::activated, &dialog, [&design, emblem] { design.OnEmblem(emblem->currentData().toInt()); });
  auto* style = MakeLineStyleCombo(&dialog, "ringStyle", design.m_ringStyle, true);
  form->addRow(QStringLiteral("线型:"), style);
  QObject::connect(style, &QComboBox::activated, &dialog, [&design, style] { design.OnRingStyle(LineStyleOf(style)); });
  auto* colour = new ColourButton(&dialog, "sealColour", design.m_sealColour, false);
  colour->onChosen = [&design](COLORREF chosen) { design.OnSealColour(chosen); };
  form->addRow(QStringLiteral("印章颜色:"), colour);
  auto* designButton = new QPushButton(QStringLiteral("设计密码"), &dialog);
  auto* use = new QPushButton(QStringLiteral("使用密码"), &dialog);
  QObject::connect(designButton, &QPushButton::clicked, &dialog, [&design, &dialog] { design.OnDesignPassword(&dialog); });
  QObject::connect(use, &QPushButton::clicked, &dialog, [&design, &dialog] { design.OnUsePassword(&dialog); });
  form->addRow(designButton);
  form->addRow(use);
  auto* mark = new QLineEdit(QString::number(design.m_mark), &dialog);
  mark->setReadOnly(true);
  form->addRow(QStringLiteral("本印章防伪标识为"), mark);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&design, &dialog] {
    if (design.Validate()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return RunModal(dialog, [&design] { return design.Validate(); }) == platform::IDOK ? 1 : 2;
}

class UiSealDesign : public SealDesignService {
 public:
  int ShowSealDesign(CSealDesignDlg& dialog, QWidget* parent) override { return RunSealDesignDialog(dialog, parent); }
  bool ChoosePictureFile(const QString& filter, std::string& path) override {
    return pellon::ChoosePictureFile(filter, path);
  }
};

}  // namespace

SealDesignService& UiSealDesignService() {
  static UiSealDesign design;
  return design;
}

}  // namespace pellon
