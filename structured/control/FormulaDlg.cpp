/*
 * Carries the two code-page strings of the dialog into edit boxes and back. The caller fills them
 * before DoModal, and accept alone writes them back, so a cancelled dialog leaves them as they
 * were.
 */
#include "structured/control/FormulaDlg.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "structured/control/DlgCommon.h"

namespace structured {

void CFormulaEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectedOnce_ = 0;
}

void CFormulaEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // The base class has already placed the caret, which would undo a selection made earlier. Focus
  // arrives before the press, so the click that brings it finds the flag at 0.
  if (event->button() != Qt::LeftButton || selectedOnce_ != 0) return;
  selectAll();
  selectedOnce_ = 1;
}

// Members initialise in declaration order, so the lower box comes first in the tab order.
CFormulaDlg::CFormulaDlg(QWidget* parent) : QDialog(parent), lower_(new CFormulaEdit(this)), upper_(new CFormulaEdit(this)) {
  setWindowTitle(dlg::Text("公式编辑"));
  upper_->setObjectName(QStringLiteral("upper"));
  lower_->setObjectName(QStringLiteral("lower"));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: black"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(upper_);
  layout->addWidget(line);
  layout->addWidget(lower_);
  dlg::AddOkCancel(this, layout);
}

int CFormulaDlg::DoModal() {
  LoadControls();
  return exec();
}

void CFormulaDlg::LoadControls() {
  upper_->setText(dlg::FromCp936(upper));
  lower_->setText(dlg::FromCp936(lower));
}

void CFormulaDlg::accept() {
  upper = dlg::ToCp936(upper_->text());
  lower = dlg::ToCp936(lower_->text());
  QDialog::accept();
}

}  // namespace structured
