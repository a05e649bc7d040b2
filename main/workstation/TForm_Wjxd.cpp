/*
 * Prepares a page for continuation printing by placing pictures in the open document. Coloured
 * markers show the upper and lower areas while the operator adjusts them, and white covers take
 * their place on 确定. A position goes from the arrows to its text box, and Upper and Lower read it
 * back from there for the editor commands. The editor finds the pictures by name, mirv and xmirv
 * for the markers, Plov and xPlov for the covers, so these names must stay the same in all
 * methods.
 */
#include "main/workstation/TForm_Wjxd.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/FormSupport.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace velmora {
namespace {

constexpr int kPictureRight = 2500;  // wider than any page
constexpr int kPageBottom = 3000;
constexpr int kMarkerHeight = 200;
constexpr int kLowerGap = 200;       // the lower marker starts this far below the upper area
constexpr int kInitialUpper = 200;
constexpr int kInitialLower = 400;

// The value of a position box: the thousands separator is removed before use.
int PositionOf(const QLineEdit* box) { return box->text().remove(',').trimmed().toInt(); }

// A position as the boxes show it, with a thousands separator.
QString PositionText(int value) {
  QString digits = QString::number(value);
  // Works from the right so that the places still to come do not shift: 2500 has four digits, i
  // starts at 1 and gives "2,500"; for 400 i starts at 0 and nothing is inserted.
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, ',');
  return digits;
}

QSpinBox* MakeUpDown(QWidget* parent) {
  auto* upDown = new QSpinBox(parent);
  upDown->setRange(0, 5000);
  upDown->setSingleStep(20);
  upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  upDown->setMaximumWidth(24);  // only the arrows show; the value is shown in the box beside it
  return upDown;
}

bool WriteBitmap(const QString& path, QColor colour) {
  // An existing file is kept whatever it holds, so the colour counts only when the file is first
  // made.
  if (QFileInfo::exists(path)) return true;
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP")) return false;
  return platform::SaveFileAtomically(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace

QString TForm_Wjxd::MarkerPicture() { return "C:\\KVData\\CaiSe.bmp"; }
QString TForm_Wjxd::BlankPicture() { return "C:\\KVData\\kb.bmp"; }

bool TForm_Wjxd::EnsurePictures() {
  // The files are written under the mapped path, while PlacePicture hands the editor the Windows
  // path.
  auto local = [](const QString& path) { return QString::fromStdString(platform::MapWindowsPath(path.toStdString())); };
  return WriteBitmap(local(MarkerPicture()), QColor(255, 192, 203)) && WriteBitmap(local(BlankPicture()), Qt::white);
}

TForm_Wjxd::TForm_Wjxd(DocumentEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName("Form_Wjxd");
  setWindowTitle("文件续打");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // left through 确定 or 退出
  auto* layout = new QVBoxLayout(this);
  auto* positions = new QGridLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setReadOnly(true);
  UpDown1 = MakeUpDown(this);
  Edit2 = new QLineEdit(this);
  Edit2->setReadOnly(true);
  UpDown2 = MakeUpDown(this);
  positions->addWidget(new QLabel("续打上面位置", this), 0, 0);
  positions->addWidget(Edit1, 0, 1);
  positions->addWidget(UpDown1, 0, 2);
  positions->addWidget(new QLabel("续打下面位置", this), 1, 0);
  positions->addWidget(Edit2, 1, 1);
  positions->addWidget(UpDown2, 1, 2);
  layout->addLayout(positions);
  auto* note = new QLabel(
      "说明：\n    续打时请先在需要续打的页面单击鼠标左键，然后调整到需要的高度。设置完成后按“确定”，然后进行打印。", this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QGridLayout;
  auto button = [&](const char* caption, int row, int column, void (TForm_Wjxd::*handler)()) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setAutoDefault(false);  // Enter in a position box presses no button (it would place another picture)
    buttons->addWidget(b, row, column);
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return b;
  };
  BtnUpperMarker = button("插入上彩图片", 0, 0, &TForm_Wjxd::InsertUpperMarker);
  BtnLowerMarker = button("插入下彩图片", 0, 1, &TForm_Wjxd::InsertLowerMarker);
  BtnDeleteMarkers = button("删除彩色图片", 0, 2, &TForm_Wjxd::DeleteMarkers);
  Button7 = button("插入新图片", 1, 0, &TForm_Wjxd::InsertBothCovers);
  Button3 = button("插入新图片", 1, 1, &TForm_Wjxd::InsertUpperCover);
  BtnDeleteCover = button("删除图片", 1, 2, &TForm_Wjxd::DeleteLowerCover);
  BtnLock = button("锁定对象", 2, 0, &TForm_Wjxd::LockCovers);
  BtnPreview = button("预览", 2, 1, &TForm_Wjxd::PreviewClick);
  BtnOk = button("确定", 3, 1, &TForm_Wjxd::OkClick);
  BtnExit = button("退出", 3, 2, &TForm_Wjxd::ExitClick);
  layout->addLayout(buttons);

  (void)EnsurePictures();  // a picture that cannot be written is simply not placed by the editor
  // Opening: the covers of an earlier continuation print go, the markers come at the initial positions.
  editor_.Command("DelectObject", {"Plov"});
  editor_.Command("DelectObject", {"xPlov"});
  {
    const QSignalBlocker upper(UpDown1);
    const QSignalBlocker lower(UpDown2);
    UpDown1->setValue(kInitialUpper);
    UpDown2->setValue(kInitialLower);
  }
  Edit1->setText(PositionText(kInitialUpper));
  // Edit2 must be filled before InsertLowerMarker, which takes its top from that box through
  // Lower().
  ShowLower(kInitialLower);
  InsertUpperMarker();
  InsertLowerMarker();
  // Connected after the markers are placed, so setting the initial values sends no move commands.
  // The handler fills the box first because UpDown1Click reads its position from there.
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
    Edit1->setText(PositionText(value));
    UpDown1Click();
  });
  connect(UpDown2, &QSpinBox::valueChanged, this, [this](int value) {
    Edit2->setText(PositionText(value));
    UpDown2Click();
  });
}

int TForm_Wjxd::Upper() const { return PositionOf(Edit1); }
int TForm_Wjxd::Lower() const { return PositionOf(Edit2); }

void TForm_Wjxd::ShowLower(int value) {
  // Without the blocker the new value would run the UpDown2 handler and move the lower marker once
  // more; UpDown1Click sends that command itself.
  const QSignalBlocker blocker(UpDown2);
  UpDown2->setValue(value);
  Edit2->setText(PositionText(value));
}

void TForm_Wjxd::PlacePicture(const QString& name, const QString& picture, int top, int bottom) {
  editor_.Command("NewImage", {0, top, kPictureRight, bottom, picture});
  // Names the editor's current object, so it has to follow NewImage directly. Without the name the
  // picture could not be moved, locked or deleted later.
  editor_.Command("SetCurObjName", {name});
}

void TForm_Wjxd::UpDown1Click() {
  const int upper = Upper();
  editor_.Command("SetObjectHeight", {"mirv", upper});
  // The lower position follows the upper one and loses its own setting: an upper value of 620 puts
  // the lower marker at 820. To set another distance, adjust the upper position first and then the
  // lower.
  ShowLower(upper + kLowerGap);
  editor_.Command("SetObjectTop", {"xmirv", Lower()});
}

void TForm_Wjxd::UpDown2Click() { editor_.Command("SetObjectTop", {"xmirv", Lower()}); }

void TForm_Wjxd::InsertUpperMarker() { PlacePicture("mirv", MarkerPicture(), 0, kMarkerHeight); }
void TForm_Wjxd::InsertLowerMarker() { PlacePicture("xmirv", MarkerPicture(), Lower(), kPageBottom); }

void TForm_Wjxd::DeleteMarkers() {
  editor_.Command("DelectObject", {"mirv"});
  editor_.Command("DelectObject", {"xmirv"});
}

void TForm_Wjxd::InsertUpperCover() { PlacePicture("Plov", BlankPicture(), 0, Upper()); }

void TForm_Wjxd::InsertBothCovers() {
  InsertUpperCover();
  // With the positions 200 and 400 the covers reach from 0 to 200 and from 400 to 3000, and the
  // strip between them stays open for printing.
  PlacePicture("xPlov", BlankPicture(), Lower(), kPageBottom);
}

void TForm_Wjxd::DeleteLowerCover() { editor_.Command("DelectObject", {"xPlov"}); }

void TForm_Wjxd::LockCovers() {
  editor_.Command("LockObject", {"Plov", 1});
  editor_.Command("LockObject", {"xPlov", 1});
}

void TForm_Wjxd::PreviewClick() {
  DeleteLowerCover();
  InsertUpperCover();
  editor_.Command("OnPrintPreview");
}

void TForm_Wjxd::OkClick() {
  // The markers go first so that they are not printed. The covers are locked after they are
  // inserted, because LockObject looks them up by name.
  DeleteMarkers();
  InsertBothCovers();
  LockCovers();
  DeleteMarkers();
  done(QDialog::Accepted);
}

void TForm_Wjxd::ExitClick() {
  DeleteMarkers();
  done(QDialog::Rejected);
}

// Esc also arrives here, so the markers are removed on that way out too. ExitClick ends with
// done(), which does not call reject() again.
void TForm_Wjxd::reject() { ExitClick(); }

}  // namespace velmora
