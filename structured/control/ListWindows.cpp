/*
 * Shows code-page records in two modal list dialogs. The revision list splits each record into six
 * columns and can just be closed. The keyword list sorts its entries, jumps to the first match
 * while initials are typed, and on OK cuts the keyword out of the chosen entry's original bytes.
 */
#include "structured/control/ListWindows.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text/Cp936.h"

namespace structured {

namespace {

// Counted in bytes of the code-page entry, not in displayed characters.
constexpr int kInitialsWidth = 16;
// A list entry's role holding its code-page bytes.
constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

// ---- revision list ----

std::vector<std::string> CRevisionListDlg::SplitRecord(const std::string& record) {
  // Starts with six empty columns, so the callers get six whatever the record holds. A short
  // record puts its last piece in the last column: "3;1;Li" gives "3", "1", three empty texts,
  // then "Li". Searching bytes is sound because ";" is never the second byte of a code page 936
  // character.
  std::vector<std::string> columns(6);
  size_t start = 0;
  for (int column = 0; column < 5; ++column) {
    const size_t end = record.find(';', start);
    if (end == std::string::npos) {
      columns[5] = record.substr(start);
      return columns;
    }
    columns[static_cast<size_t>(column)] = record.substr(start, end - start);
    start = end + 1;
  }
  // Further separators stay in the last column: "a;b;c;d;e;f;g" ends with "f;g".
  columns[5] = record.substr(start);
  return columns;
}

CRevisionListDlg::CRevisionListDlg(const std::vector<std::string>& records, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
  setWindowTitle(QString::fromUtf8("修订版本"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("修订记录:"), this));
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  const char* const headers[] = {"次数", "等级", "姓名", "工号", "时间", "终端"};
  const int widths[] = {40, 40, 60, 60, 150, 80};
  QStringList labels;
  for (const char* header : headers) labels << QString::fromUtf8(header);
  list_->setHeaderLabels(labels);
  for (int i = 0; i < 6; ++i) list_->setColumnWidth(i, widths[i]);
  for (const std::string& record : records) {
    QStringList texts;
    for (const std::string& column : SplitRecord(record)) texts << platform::Cp936ToQString(column);
    // The tree takes ownership of the item.
    list_->addTopLevelItem(new QTreeWidgetItem(texts));
  }
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* cancel = buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
  cancel->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// ---- keyword list ----

CKeywordListDlg::CKeywordListDlg(const std::vector<std::string>& entries, QWidget* parent)
    : QDialog(parent), initials_(new QLineEdit(this)), list_(new QListWidget(this)), entries_(entries) {
  setWindowTitle(QString::fromUtf8("系统注册的关键词"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QString::fromUtf8("拼音字头:"), this));
  row->addWidget(initials_);
  layout->addLayout(row);
  // Sorted by the entry bytes, so by the initials in front.
  std::sort(entries_.begin(), entries_.end());
  for (const std::string& entry : entries_) {
    auto* item = new QListWidgetItem(platform::Cp936ToQString(entry), list_);
    // The bytes travel with the item, so accept needs no conversion back from the displayed text.
    item->setData(kEntryRole, QByteArray::fromStdString(entry));
  }
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CKeywordListDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(initials_, &QLineEdit::textChanged, this, &CKeywordListDlg::OnInitialsChanged);
  // Goes through the same checks as OK, so a double click on an entry without a keyword leaves the
  // dialog open.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Moves to the first entry in sorted order that begins with the typed text, ignoring case. Empty
// text or no match leaves the current row alone.
void CKeywordListDlg::OnInitialsChanged(const QString& text) {
  if (text.isEmpty()) return;
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      list_->setCurrentRow(i);
      return;
    }
  }
}

void CKeywordListDlg::accept() {
  QListWidgetItem* item = list_->currentItem();
  // The current item can be unselected, so being current is not enough.
  if (item == nullptr || !item->isSelected()) return;
  std::string entry = item->data(kEntryRole).toByteArray().toStdString();
  // An entry of 16 bytes or fewer has no keyword and is refused below. "gxy", 13 spaces and "K  "
  // yield "K". Trimming by bytes cannot split a character, as a space is never a second byte in
  // this code page.
  std::string keyword = entry.size() > kInitialsWidth ? entry.substr(kInitialsWidth) : std::string();
  while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
  if (keyword.empty()) return;
  keyword_ = keyword;
  QDialog::accept();
}

}  // namespace structured
