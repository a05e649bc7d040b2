/*
 * Runs the password prompts through one shared flow. DoModal chooses the real dialog or the prompt
 * service, and both paths judge an entry in OnOK, which stores it in m_password and then asks the
 * subclass's CheckEntry. The subclasses hold the expected text and show their own message for a
 * wrong entry. Their constructors insert rows by index into the layout the base has built, so they
 * depend on its order of prompt, edit and buttons.
 */
#include "editor/ui/PasswordDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/model/EditorStrings.h"
#include "editor/ui/ModalRun.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

QString Q(const std::string& cp936) { return platform::Cp936ToQString(cp936); }

}  // namespace

CPasswordEntryDlg::CPasswordEntryDlg(QWidget* parent, int dialogId, const QString& title, const QString& prompt,
                                     int maxLength)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog%1").arg(dialogId));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  m_prompt = new QLabel(prompt, this);
  m_prompt->setObjectName(QStringLiteral("Prompt"));
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("Password"));
  m_edit->setEchoMode(QLineEdit::Password);
  // A limit of 0 leaves QLineEdit's own default limit in place; the seal dialog relies on this.
  if (maxLength > 0) m_edit->setMaxLength(maxLength);
  m_prompt->setBuddy(m_edit);
  layout->addWidget(m_prompt);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("Buttons"));
  layout->addWidget(buttons);
  // Only an entry that OnOK accepts reaches accept(), so a refused one leaves the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (OnOK()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// On the prompt-service path the dialog itself is never shown, so messages attach to its parent
// instead.
QWidget* CPasswordEntryDlg::MessageParent() { return isVisible() ? this : parentWidget(); }

// Overwrites m_password before checking it, so after a refused entry and a cancel it still holds
// the refused text. Use GetPassword only after IDOK.
bool CPasswordEntryDlg::OnOK() {
  m_password = platform::QStringToCp936(m_edit->text());
  if (CheckEntry()) return true;
  // Selecting the refused text lets the next typing replace it.
  m_edit->setFocus();
  m_edit->selectAll();
  return false;
}

int CPasswordEntryDlg::DoModal() {
  // A person (or the modal responder standing in) meets the dialog itself. An installed message responder
  // answers prompts in place of the person, so it answers for the edit; so does the prompt service where
  // nothing can be shown and no modal responder stands in.
  const bool prompt =
      platform::CurrentMessageResponder() != nullptr || (!CanShowModalDialogs() && !HasModalResponder());
  if (prompt) return AskThroughPrompt();
  return RunModal(*this, [this] { return OnOK(); });
}

int CPasswordEntryDlg::AskThroughPrompt() {
  const QString label = m_promptNote.isEmpty() ? m_prompt->text() : m_prompt->text() + QLatin1Char('\n') + m_promptNote;
  for (;;) {
    QString typed;
    if (!platform::PromptText(windowTitle(), label, &typed, true, parentWidget())) return platform::IDCANCEL;
    // OnOK reads the edit and not the typed string. With a limit of 20, a 25-character answer is
    // therefore checked as its first 20 characters.
    m_edit->setText(typed);  // the edit's limit applies as it does to typing
    if (OnOK()) return platform::IDOK;
  }
}

// ---- 371 ----

CPasswordDlg::CPasswordDlg(QWidget* parent, const std::string& caption, const std::string& prompt,
                           std::string expected)
    : CPasswordEntryDlg(parent, kId, caption.empty() ? QStringLiteral("密码") : Q(caption),
                        prompt.empty() ? QStringLiteral("&P.请输入密码:") : Q(prompt), kMaxLength),
      m_expected(std::move(expected)) {
  // Replaces the base's object name "Prompt", so a lookup by that name finds nothing in this
  // dialog.
  m_prompt->setObjectName(QStringLiteral("Static1493"));
  auto* note = new QLabel(QStringLiteral("注意:密码有大小写之分。"), this);
  note->setObjectName(QStringLiteral("CaseNote"));
  // Prompt and edit take indexes 0 and 1, so index 2 puts the note under the edit and moves the
  // buttons to 3.
  static_cast<QVBoxLayout*>(layout())->insertWidget(2, note);
}

bool CPasswordDlg::CheckEntry() {
  if (m_password == m_expected) return true;
  platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PASSWORD), {}, platform::MB_OK, MessageParent());
  return false;
}

// ---- 372 ----

CPasswordConfirmDlg::CPasswordConfirmDlg(QWidget* parent, std::string expected)
    : CPasswordEntryDlg(parent, kId, QStringLiteral("确认密码"), QStringLiteral("请再输入一次密码:"), kMaxLength),
      m_expected(std::move(expected)) {}

// The expected text has to fit the 20-character edit, or no entry can equal it.
bool CPasswordConfirmDlg::CheckEntry() {
  if (m_password == m_expected) return true;
  platform::ShowMessageCp936(LoadEditorString(IDS_PASSWORD_MISMATCH), {}, platform::MB_OK, MessageParent());
  return false;
}

// ---- 421 ----

CSealPasswordDlg::CSealPasswordDlg(QWidget* parent, std::string expected, unsigned mark)
    : CPasswordEntryDlg(parent, kId, QStringLiteral("印章密码"), QStringLiteral("&P.请输入设计密码："), 0),
      m_expected(std::move(expected)) {
  auto* box = static_cast<QVBoxLayout*>(layout());
  auto* note = new QLabel(QStringLiteral("注意：密码有大小写之分。"), this);
  note->setObjectName(QStringLiteral("CaseNote"));
  box->insertWidget(2, note);
  auto* markRow = new QFormLayout;
  m_markEdit = new QLineEdit(QString::number(mark), this);
  m_markEdit->setObjectName(QStringLiteral("Edit1467"));
  m_markEdit->setReadOnly(true);
  auto* markLabel = new QLabel(QStringLiteral("本印章防伪标识为："), this);
  markLabel->setObjectName(QStringLiteral("Mark"));
  markRow->addRow(markLabel, m_markEdit);
  // The note already sits at index 2, so the mark goes in at 3, still above the buttons.
  box->insertLayout(3, markRow);
  // The prompt service shows plain text and not these widgets, so the mark is repeated here for
  // AskThroughPrompt to append.
  m_promptNote = markLabel->text() + m_markEdit->text();
}

bool CSealPasswordDlg::CheckEntry() {
  if (m_password == m_expected) return true;
  platform::ShowMessageCp936(LoadEditorString(IDS_WRONG_PASSWORD), {}, platform::MB_OK, MessageParent());
  return false;
}

}  // namespace pellon
