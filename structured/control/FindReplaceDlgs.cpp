/*
 * Search and replace dialogs that drive a CEditEngine they do not delete. A button press turns the
 * typed text into code page 936 and hands it to the engine; a false answer brings up the not-found
 * message. The action buttons are enabled only while the search box has text. Both classes
 * redirect accept to OnFindNext, so confirming searches again and the dialogs close through
 * reject.
 */
#include "structured/control/FindReplaceDlgs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/win/MessageBox.h"
#include "structured/control/DlgCommon.h"
#include "structured/engine/EditEngine.h"

namespace structured {

using dlg::Text;
using dlg::ToCp936;

namespace {

// Starts disabled because the search box starts empty; the textChanged handlers of the dialogs
// enable the button once there is text.
QPushButton* NewButton(QWidget* parent, const char* label, const char* objectName) {
  auto* button = new QPushButton(Text(label), parent);
  button->setObjectName(QLatin1String(objectName));
  button->setEnabled(false);
  return button;
}

// Connected straight to reject, because accept is overridden to search and would not close the
// dialog. With autoDefault off, Cancel does not become the default button when it gets the focus.
QPushButton* NewCancel(QDialog* dialog) {
  auto* cancel = new QPushButton(Text("取消"), dialog);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return cancel;
}

}  // namespace

// Takes the text as typed, not its code page form, so characters that code page 936 lacks still
// show in the message.
void ShowNotFound(QWidget* parent, const QString& text) {
  platform::ShowMessage(Text("找不到字符串\" %1\"").arg(text), QString(), platform::MB_OK, parent);
}

// ---------------------------------------------------------------------------------------------------------
// CFindTextDlg

CFindTextDlg::CFindTextDlg(CEditEngine* engine, QWidget* parent)
    : QDialog(parent), engine_(engine), text_(new QLineEdit(this)), findNext_(NewButton(this, "查找下一个", "findNext")) {
  setWindowTitle(Text("查找"));
  text_->setObjectName(QStringLiteral("findText"));
  // Enter in the edit clicks the default button; while that is disabled, no search runs.
  findNext_->setDefault(true);
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) { findNext_->setEnabled(!text.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, [this] { OnFindNext(); });
  auto* form = new QFormLayout;
  form->addRow(Text("查找内容："), text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(findNext_);
  buttons->addWidget(NewCancel(this));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

void CFindTextDlg::OnFindNext() {
  const QString text = text_->text();
  // Needed although the button is disabled for empty text, because accept also calls this method.
  // Without an engine the press does nothing.
  if (text.isEmpty() || engine_ == nullptr) return;
  if (!engine_->FindText(ToCp936(text))) ShowNotFound(this, text);
}

// ---------------------------------------------------------------------------------------------------------
// CReplaceTextDlg

CReplaceTextDlg::CReplaceTextDlg(CEditEngine* engine, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      find_(new QLineEdit(this)),
      replacement_(new QLineEdit(this)),
      replaceAll_(NewButton(this, "全部替换", "replaceAll")),
      replace_(NewButton(this, "替换(&R)", "replace")),
      findNext_(NewButton(this, "查找下一个", "findNext")) {
  setWindowTitle(Text("替换"));
  find_->setObjectName(QStringLiteral("findText"));
  replacement_->setObjectName(QStringLiteral("replaceText"));
  findNext_->setDefault(true);
  connect(find_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // All three buttons depend on the search text alone; the replacement may be empty.
    for (QPushButton* button : {replaceAll_, replace_, findNext_}) button->setEnabled(!text.isEmpty());
  });
  connect(findNext_, &QPushButton::clicked, this, [this] { OnFindNext(); });
  connect(replace_, &QPushButton::clicked, this, [this] { OnReplace(); });
  connect(replaceAll_, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
  auto* form = new QFormLayout;
  form->addRow(Text("查找内容(&N):"), find_);
  form->addRow(Text("替换为(&P):"), replacement_);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {findNext_, replace_, replaceAll_}) buttons->addWidget(button);
  buttons->addWidget(NewCancel(this));
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

void CReplaceTextDlg::OnFindNext() {
  const QString text = find_->text();
  if (text.isEmpty() || engine_ == nullptr) return;
  if (!engine_->FindText(ToCp936(text))) ShowNotFound(this, text);
}

void CReplaceTextDlg::OnReplace() {
  const QString text = find_->text();
  if (text.isEmpty() || engine_ == nullptr) return;
  int count = 0;
  // The last argument, false, asks for a single replacement. count only completes the call and is
  // not reported. The replacement text is passed on even when it is empty.
  if (!engine_->ReplaceText(ToCp936(text), ToCp936(replacement_->text()), count, false)) ShowNotFound(this, text);
}

void CReplaceTextDlg::OnReplaceAll() {
  const QString text = find_->text();
  if (text.isEmpty() || engine_ == nullptr) return;
  int count = 0;
  // Here true asks for all occurrences in one call, and count comes back through the reference for
  // the message.
  if (engine_->ReplaceText(ToCp936(text), ToCp936(replacement_->text()), count, true)) {
    platform::ShowMessage(Text("共替换 %1 个").arg(count), QString(), platform::MB_OK, this);
  } else {
    ShowNotFound(this, text);
  }
}

}  // namespace structured
