/*
 * Holds two small dialogs, one that edits the hospital name in an ini file and one that shows
 * fixed usage notes. The name travels in a circle: FormShow reads the stored form and shows it
 * through DisplayName, and Button1Click shortens the edited text, checks that the file's code page
 * can hold it and writes it back. The notes dialog has no state beyond its text.
 */
#include "main/workstation/TForm_ZCYYMC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace velmora {

TForm_ZCYYMC::TForm_ZCYYMC(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_ZCYYMC");
  setWindowTitle("注册医院名称");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("医院名称：", this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMinimumWidth(260);
  row->addWidget(Edit1);
  layout->addLayout(row);
  Label2 = new QLabel("说明：", this);
  Label3 = new QLabel("注册医院名称后，下次登记的患者病历中的医院名称会自动更改。", this);
  Label3->setWordWrap(true);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("确定", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("退出", this);
  Button2->setObjectName("Button2");
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TForm_ZCYYMC::ConfigPath() {
  return QString::fromStdString(platform::JoinPath(platform::DataFolder(), "MyKvConfig.ini"));
}

QString TForm_ZCYYMC::StoredName() { return platform::IniFile(ConfigPath()).ReadString("YYMC", "YYMC"); }

// A stored "市第一医" is shown as "市第一医院", and a name already ending in "院" is left alone. An empty or
// missing entry is shown as just "院".
QString TForm_ZCYYMC::DisplayName(const QString& stored) {
  return stored.endsWith(QStringLiteral("院")) ? stored : stored + QStringLiteral("院");
}

QString TForm_ZCYYMC::WithoutLastCharacter(const QString& text) {
  if (text.isEmpty()) return text;
  // QString counts UTF-16 units, and a character outside the basic plane takes two of them.
  // Cutting one unit would leave half a pair, so a text of 3 units ending in such a character
  // keeps 1 unit.
  const qsizetype width = text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1;
  return text.left(text.size() - width);
}

// The name is read again on each show event, so text typed but not confirmed is replaced by the
// stored name.
void TForm_ZCYYMC::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm_ZCYYMC::FormShow() { Edit1->setText(DisplayName(StoredName())); }

void TForm_ZCYYMC::Button1Click() {
  // The shown "市第一医院" goes to the file as "市第一医", the form that DisplayName completes at the next
  // reading.
  const QString name = WithoutLastCharacter(Edit1->text());
  // The settings file holds code page 936: a character it cannot hold would be lost, and the name stays as it was.
  const QString unheld = platform::UnheldByCp936(name);
  // Returning here leaves the file untouched and the dialog open, so the characters listed in the
  // message can be corrected.
  if (!unheld.isEmpty()) {
    platform::ShowMessage("以下字符不能保存：" + unheld + "\n医院名称修改失败", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  const bool written = platform::IniFile(ConfigPath()).WriteString("YYMC", "YYMC", name);
  ShowHint(written ? "医院名称修改成功" : "医院名称修改失败", this);
  accept();
}

TForm_Redme::TForm_Redme(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Redme");
  setWindowTitle("使用须知");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QPlainTextEdit(NotesText(), this);
  text->setObjectName("Memo1");
  text->setReadOnly(true);
  text->setMinimumSize(520, 320);
  layout->addWidget(text);
  Button1 = new QPushButton("退出", this);
  Button1->setObjectName("Button1");
  layout->addWidget(Button1, 0, Qt::AlignRight);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QString TForm_Redme::NotesText() {
  return QStringLiteral(
      "使用须知\n\n"
      "1、登录：选择科室和用户名，输入密码后按“确定”。首次使用请以信息科的 Manager 登录，"
      "在“系统”>“系统设置”中维护科室、操作员和病历类型，并及时修改初始密码。\n"
      "2、病人：在左侧病人列表中选择病人，双击病历类型打开病历文书。\n"
      "3、保存：书写后请及时“保存”；提交后的病历不能再修改。\n"
      "4、打印：病历保存后才能打印；打印后的修改将以修订方式留痕。\n"
      "5、密码：“系统”>“修改密码”可修改本人的密码；密码以不可逆的方式保存。\n"
      "6、退出：请使用“关闭程序”退出系统。\n");
}

}  // namespace velmora
