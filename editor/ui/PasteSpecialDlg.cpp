/*
 * Shows the offered forms as list rows and turns the chosen row back into a Form. Row i stands for
 * m_offered[i], so the list must keep the order of that vector.
 */
#include "editor/ui/PasteSpecialDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellon {

namespace {

// Any value other than the first two gets the plain-text caption.
QString FormText(CPasteSpecialDlg::Form form) {
  switch (form) {
    case CPasteSpecialDlg::kObjects: return QStringLiteral("Pellon Object");
    case CPasteSpecialDlg::kFormattedText: return QStringLiteral("Pellon FormatText");
    default: return QStringLiteral("无格式文字");
  }
}

}  // namespace

CPasteSpecialDlg::CPasteSpecialDlg(const std::vector<Form>& offered, QWidget* parent)
    : QDialog(parent), m_offered(offered) {
  setWindowTitle(QStringLiteral("选择性粘贴"));
  setObjectName(QStringLiteral("PasteSpecial"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("formats"));
  for (const Form form : offered) m_list->addItem(FormText(form));
  // The first form offered is the preselected one, so the caller's order sets the default.
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setEnabled(m_list->count() > 0);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  // accept is virtual, so this connection and the double-click one both run the override below,
  // which records m_form before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("形式:"), this));
  layout->addWidget(m_list);
  layout->addWidget(buttons);
}

void CPasteSpecialDlg::accept() {
  const int row = m_list->currentRow();
  // Without a current row the dialog stays open and m_form is unchanged.
  if (row < 0 || row >= static_cast<int>(m_offered.size())) return;
  m_form = m_offered[static_cast<std::size_t>(row)];
  QDialog::accept();
}

}  // namespace pellon
