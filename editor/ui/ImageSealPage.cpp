/*
 * Lets the user set or clear the two passwords of a seal picture. Each button click runs
 * SetOrClear on one member string through the modal password dialog, so the member holds its new
 * value as soon as that dialog closes with OK. ApplyWidget therefore has nothing left to collect
 * from the widgets.
 */
#include "editor/ui/ImageSealPage.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/ui/ProtectDialogs.h"

namespace pellon {

namespace {

// Runs the password-setting dialog over one password, preset (masked) with the current one.
void SetOrClear(std::string& password, QWidget* parent) {
  CPasswordSetDlg dialog(parent, "");
  dialog.m_password = password;
  if (dialog.DoModal() != CFormDialog::kOk) return;
  // The clear flag goes first: with m_clear set, the password becomes empty whatever the field
  // still holds.
  password = dialog.m_clear != 0 ? std::string() : dialog.m_password;
}

}  // namespace

CImageSealPage::CImageSealPage() : CPropertyPage(Ansi("图片印章")) {}

void CImageSealPage::OnDesignPassword(QWidget* parent) { SetOrClear(m_designPassword, parent); }

void CImageSealPage::OnUsePassword(QWidget* parent) { SetOrClear(m_usePassword, parent); }

QWidget* CImageSealPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  auto* design = new QPushButton(QStringLiteral("设计密码"), widget);
  design->setObjectName(QStringLiteral("designPassword"));
  auto* use = new QPushButton(QStringLiteral("使用密码"), widget);
  use->setObjectName(QStringLiteral("usePassword"));
  layout->addWidget(design);
  layout->addWidget(use);
  auto* form = new QFormLayout;
  auto* mark = new QLineEdit(QString::number(m_mark), widget);
  mark->setObjectName(QStringLiteral("mark"));
  mark->setReadOnly(true);
  form->addRow(QStringLiteral("本印章防伪标识为:"), mark);
  layout->addLayout(form);
  // The lambdas capture this, so the page has to outlive the widget it made.
  QObject::connect(design, &QPushButton::clicked, widget, [this, widget] { OnDesignPassword(widget); });
  QObject::connect(use, &QPushButton::clicked, widget, [this, widget] { OnUsePassword(widget); });
  return widget;
}

bool CImageSealPage::ApplyWidget(QWidget*) { return true; }

}  // namespace pellon
