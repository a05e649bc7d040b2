#include "editor/ui/PropertySheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

SheetResponder& Responder() {
  static SheetResponder responder;
  return responder;
}

bool CanShowDialogs() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

QString Q(const std::string& cp936) { return platform::Cp936ToQString(cp936); }
std::string A(const QString& text) { return platform::QStringToCp936(text); }

}  // namespace

SheetResponder SetSheetResponder(SheetResponder responder) {
  SheetResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

COtherAttriPage::COtherAttriPage() : CPropertyPage(Ansi("其他")) {}

QWidget* COtherAttriPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QFormLayout(widget);
  auto* lock = new QComboBox(widget);
  lock->setObjectName(QStringLiteral("lock"));
  lock->addItems({QStringLiteral("不锁定"), QStringLiteral("锁定"), QStringLiteral("永久锁定")});
  lock->setCurrentIndex(m_lock >= 0 && m_lock <= 2 ? m_lock : 0);
  auto* noPrint = new QCheckBox(QStringLiteral("不打印"), widget);
  noPrint->setObjectName(QStringLiteral("noPrint"));
  noPrint->setChecked(m_noPrint);
  layout->addRow(QStringLiteral("锁定:"), lock);
  layout->addRow(noPrint);
  return widget;
}

void COtherAttriPage::ApplyWidget(QWidget* widget) {
  m_lock = widget->findChild<QComboBox*>(QStringLiteral("lock"))->currentIndex();
  m_noPrint = widget->findChild<QCheckBox*>(QStringLiteral("noPrint"))->isChecked();
}

CDocInfoPage::CDocInfoPage() : CPropertyPage(Ansi("文件信息")) {}

void CDocInfoPage::FillFrom(const CDocInfo& info) {
  m_title = info.m_title;
  m_author = info.m_author;
  m_company = info.m_company;
  m_lastModifier = info.m_lastModifier;
  m_category = info.m_category;
  m_keywords = info.m_keywords;
  m_remarks = info.m_remarks;
  m_fileVersion = info.m_fileVersion;
}

void CDocInfoPage::CopyTo(CDocInfo& info) const {
  info.m_title = m_title;
  info.m_author = m_author;
  info.m_company = m_company;
  info.m_lastModifier = m_lastModifier;
  info.m_category = m_category;
  info.m_keywords = m_keywords;
  info.m_remarks = m_remarks;
  info.m_fileVersion = m_fileVersion;
}

QWidget* CDocInfoPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QFormLayout(widget);
  auto addLine = [&](const char* name, const QString& label, const std::string& value) {
    auto* edit = new QLineEdit(Q(value), widget);
    edit->setObjectName(QString::fromLatin1(name));
    layout->addRow(label, edit);
  };
  addLine("title", QStringLiteral("&T.标题:"), m_title);
  addLine("author", QStringLiteral("&A.作者:"), m_author);
  addLine("company", QStringLiteral("&C.公司:"), m_company);
  addLine("lastModifier", QStringLiteral("&O.上次修改者:"), m_lastModifier);
  addLine("category", QStringLiteral("&G.文档    类别:"), m_category);
  addLine("keywords", QStringLiteral("&K.关键词:"), m_keywords);
  auto* remarks = new QPlainTextEdit(Q(m_remarks), widget);
  remarks->setObjectName(QStringLiteral("remarks"));
  layout->addRow(QStringLiteral("&D.备注:"), remarks);
  auto* version = new QDoubleSpinBox(widget);
  version->setObjectName(QStringLiteral("version"));
  version->setRange(0, 9999);
  version->setDecimals(1);
  version->setValue(m_fileVersion);
  layout->addRow(QStringLiteral("&V.文件    版本:"), version);
  return widget;
}

void CDocInfoPage::ApplyWidget(QWidget* widget) {
  auto text = [widget](const char* name) {
    return A(widget->findChild<QLineEdit*>(QString::fromLatin1(name))->text());
  };
  m_title = text("title");
  m_author = text("author");
  m_company = text("company");
  m_lastModifier = text("lastModifier");
  m_category = text("category");
  m_keywords = text("keywords");
  m_remarks = A(widget->findChild<QPlainTextEdit*>(QStringLiteral("remarks"))->toPlainText());
  m_fileVersion = static_cast<float>(widget->findChild<QDoubleSpinBox*>(QStringLiteral("version"))->value());
}

CCellProSheet::CCellProSheet(std::string caption, QWidget* parent) : m_caption(std::move(caption)), m_parent(parent) {}

int CCellProSheet::DoModal() {
  if (Responder()) return Responder()(*this) == kOk ? kOk : kCancel;
  if (!CanShowDialogs()) return kCancel;
  QDialog dialog(m_parent);
  dialog.setWindowTitle(Q(m_caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabs = new QTabWidget(&dialog);
  std::vector<QWidget*> widgets;
  for (CPropertyPage* page : m_pages) {
    widgets.push_back(page->CreateWidget());
    tabs->addTab(widgets.back(), Q(page->Caption()));
  }
  tabs->setCurrentIndex(m_activeIndex);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return kCancel;
  for (size_t i = 0; i < m_pages.size(); ++i) m_pages[i]->ApplyWidget(widgets[i]);
  m_activeIndex = tabs->currentIndex();
  return kOk;
}

}  // namespace pellon
