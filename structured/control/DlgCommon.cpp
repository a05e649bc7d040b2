/*
 * Small helpers for building dialogs and moving text and numbers in and out of their widgets. They
 * keep no state; the widgets they create get the dialog or the given parent as owner, so callers
 * don't delete them.
 */
#include "structured/control/DlgCommon.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace structured::dlg {

QString FromCp936(std::string_view text) { return platform::Cp936ToQString(text); }

std::string ToCp936(const QString& text) { return platform::QStringToCp936(text); }

QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  // The stretch comes first and takes the spare width, which pushes both buttons to the right.
  row->addStretch(1);
  auto* ok = new QPushButton(Text("确定"), dialog);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(Text("取消"), dialog);
  cancel->setObjectName(QStringLiteral("cancel"));
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  return ok;
}

QComboBox* NewCodeSystemBox(QWidget* parent, const std::string& value) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("codeSystem"));
  box->setEditable(true);
  box->addItems({QStringLiteral("MyCodeSystem"), QStringLiteral("LOINC"), QStringLiteral("SNOMED"),
                 QStringLiteral("ICD")});
  // Set after the entries are added, because filling an empty box selects its first entry. A value
  // outside the list is shown too, and an empty one leaves the box blank.
  box->setEditText(FromCp936(value));
  return box;
}

void ShowHint(QWidget* parent, const QString& text, int icon) {
  platform::ShowMessage(text, Text("提示信息"), platform::MB_OK | icon, parent);
}

int ToInt(const QString& text) {
  // Like atoi: leading blanks, an optional sign, then digits; anything else ends the number.
  const std::string bytes = text.trimmed().toStdString();
  long long value = 0;
  size_t at = 0;
  bool negative = false;
  // A sign with no digit after it gives 0, and "-12a" gives -12.
  if (at < bytes.size() && (bytes[at] == '-' || bytes[at] == '+')) negative = bytes[at++] == '-';
  for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    value = value * 10 + (bytes[at] - '0');
    // Capping after each digit keeps the next multiplication within long long; "99999999999" ends
    // as 2147483647, with a minus as -2147483647.
    if (value > 2147483647LL) value = 2147483647LL;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace structured::dlg
