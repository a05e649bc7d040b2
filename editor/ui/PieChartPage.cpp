/*
 * Builds four radio buttons from m_mode and reads the choice back, using the index into the two
 * tables as the mode value and the object names to find the buttons again.
 */
#include "editor/ui/PieChartPage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/text/Cp936.h"

namespace pellon {

namespace {

const char* const kModeTexts[] = {"不显示", "显示数据", "显示百分比", "显示数值和百分比"};
const char* const kModeNames[] = {"mode0", "mode1", "mode2", "mode3"};

}  // namespace

CPiechartDlg::CPiechartDlg(int mode) : CPropertyPage(platform::Utf8ToCp936("饼图")), m_mode(mode) {}

QWidget* CPiechartDlg::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  auto* group = new QGroupBox(QString::fromUtf8("是否显示数据值"), widget);
  auto* buttons = new QVBoxLayout(group);
  for (int mode = 0; mode < 4; ++mode) {
    auto* radio = new QRadioButton(QString::fromUtf8(kModeTexts[mode]), group);
    radio->setObjectName(QString::fromLatin1(kModeNames[mode]));
    // A mode outside 0 to 3 checks no button; ApplyWidget then keeps that mode unless one is
    // chosen. The shared parent makes the buttons exclusive.
    radio->setChecked(mode == m_mode);
    buttons->addWidget(radio);
  }
  layout->addWidget(group);
  return widget;
}

bool CPiechartDlg::ApplyWidget(QWidget* widget) {
  for (int mode = 0; mode < 4; ++mode) {
    auto* radio = widget->findChild<QRadioButton*>(QString::fromLatin1(kModeNames[mode]));
    if (radio != nullptr && radio->isChecked()) m_mode = mode;
  }
  return true;
}

}  // namespace pellon
