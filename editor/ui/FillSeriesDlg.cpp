/*
 * Fills a read-only list once, in the constructor, and then runs modally; nothing is handed back
 * but the modal result.
 */
#include "editor/ui/FillSeriesDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/ModalRun.h"
#include "platform/text/Cp936.h"

namespace pellon {

CFillSeriesDlg::CFillSeriesDlg(const std::vector<std::string>& series, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("填充序列"));
  setObjectName(QStringLiteral("Dialog356"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("1336"));
  // The series arrive in code page 936 but DateFillText() is UTF-8, so the two need different
  // conversions.
  for (const std::string& text : series) m_list->addItem(platform::Cp936ToQString(text));
  m_list->addItem(QString::fromUtf8(DateFillText()));
  m_list->setMinimumWidth(420);
  m_close = new QPushButton(QStringLiteral("关闭"), this);
  // The dialog has nothing to accept, so its one button ends it through reject.
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_close);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
}

int CFillSeriesDlg::DoModal() { return RunModal(*this, [] { return true; }); }

}  // namespace pellon
