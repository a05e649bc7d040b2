/*
 * Lets the user edit a label's text in a small modal pop-up. The caller fills x, y and text and
 * then runs DoModal, which loads the editor; on acceptance the override of accept writes the
 * result back to text, which a cancel leaves as it was.
 */
#include "structured/control/annotation/AnnotLabelDlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace structured::annot {

CLabelTextDlg::CLabelTextDlg(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool), edit_(new QPlainTextEdit(this)) {
  edit_->setObjectName(QStringLiteral("labelText"));
  setStyleSheet(QStringLiteral("QDialog { background: rgb(93,183,255); }"));
  // Longer input cannot be typed.
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    const QString value = edit_->toPlainText();
    if (value.size() <= kMaxChars) return;
    QTextCursor cursor = edit_->textCursor();
    // setPlainText fires textChanged again; the nested call finds 250 characters and returns, so
    // this goes only one level deep.
    edit_->setPlainText(value.left(kMaxChars));
    cursor.setPosition(kMaxChars);
    edit_->setTextCursor(cursor);
  });
  auto* save = new QPushButton(QString::fromUtf8("保存"), this);
  save->setObjectName(QStringLiteral("ok"));
  save->setAutoDefault(false);
  auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
  resize(220, 120);
}

int CLabelTextDlg::DoModal() {
  move(x, y);
  QString value = QString::fromStdString(text);
  value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  edit_->setPlainText(value.left(kMaxChars));
  return exec();
}

void CLabelTextDlg::accept() {
  // Cut first, then expand: a line break counts as one character here, so 250 characters with
  // three breaks are stored as 253.
  QString value = edit_->toPlainText().left(kMaxChars);
  value.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  text = value.toStdString();
  QDialog::accept();
}

}  // namespace structured::annot
