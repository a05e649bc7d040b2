/*
 * Builds a toolbar with a face box, a size box and checkable command buttons, which all act
 * through one IFormatBarOwner. User choices go out as a command number or as a CharFormatRec,
 * whose mask is 1 for the face and 2 for the size in pixels. OnUpdateCmdUI goes the other way and
 * sets marks and boxes from what the owner reports. The constructor leaves the bar empty: Create
 * has to run once before use, as it stores the owner and builds the boxes.
 */
#include "structured/control/FormatToolBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Cp936.h"
#include "structured/control/EditorView.h"

namespace structured {

namespace {

constexpr std::array<FontSizeEntry, kFontSizeCount> kSizes = {{
    {"六号", 7.87}, {"小五", 9},    {"五号", 10.5}, {"小四", 12}, {"四号", 13.75}, {"小三", 14.5},
    {"三号", 15.75}, {"小二", 18},  {"二号", 21},   {"小一", 24}, {"一号", 27.5},  {"小初", 36},
    {"初号", 42},    {"10", 10},    {"11", 11},     {"14", 14},   {"16", 16},      {"20", 20},
    {"22", 22},      {"26", 26},    {"28", 28},     {"48", 48},   {"72", 72},
}};

struct ButtonSpec {
  int command;
  const char* text;
  const char* tip;
};

// The buttons in their order; 0 is a separator.
constexpr ButtonSpec kButtons[] = {
    {0, nullptr, nullptr},
    {kCmdBold, "B", "黑体"},
    {kCmdItalic, "I", "斜体"},
    {kCmdUnderline, "U", "下划线"},
    {0, nullptr, nullptr},
    {kCmdAlignLeft, "左", "左对齐"},
    {kCmdCenter, "中", "居中对齐"},
    {kCmdAlignRight, "右", "右对齐"},
    {0, nullptr, nullptr},
    {kCmdSingleSpacing, "1.0", "单倍行距"},
    {kCmdOneHalfSpacing, "1.5", "1.5倍行距"},
    {0, nullptr, nullptr},
    {kCmdSuperscript, "X²", "上角标"},
    {kCmdSubscript, "X₂", "下角标"},
};

const QColor kBoxText(0, 0, 198);

}  // namespace

const std::array<FontSizeEntry, kFontSizeCount>& FontSizeTable() { return kSizes; }

int FontSizePixels(int index, int pixelsPerInch) {
  if (index < 0 || index >= kFontSizeCount) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", kSizes[static_cast<size_t>(index)].points * pixelsPerInch * (1.0 / 72));
  return std::atoi(text);
}

CFormatToolBar::CFormatToolBar(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setObjectName(QStringLiteral("FormatToolBar"));
}

bool CFormatToolBar::Create(IFormatBarOwner* owner) {
  owner_ = owner;
  const QFontMetrics metrics(QApplication::font());
  const int average = std::max(1, metrics.averageCharWidth());
  faceBox_ = new QComboBox(this);
  faceBox_->setObjectName(QStringLiteral("FaceBox"));
  faceBox_->setToolTip(QString::fromUtf8("字体"));
  faceBox_->setFixedWidth(std::max(60, 32 * average - 30));
  faceBox_->setMaxVisibleItems(16);
  sizeBox_ = new QComboBox(this);
  sizeBox_->setObjectName(QStringLiteral("SizeBox"));
  sizeBox_->setToolTip(QString::fromUtf8("大小"));
  sizeBox_->setFixedWidth(10 * average + 10);
  for (QComboBox* box : {faceBox_, sizeBox_}) {
    box->setFrame(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, kBoxText);
    palette.setColor(QPalette::ButtonText, kBoxText);
    box->setPalette(palette);
    box->installEventFilter(this);
  }
  FillFaces();
  for (const FontSizeEntry& entry : kSizes) sizeBox_->addItem(QString::fromUtf8(entry.name));
  // Adding to an empty combo box selects its first entry, so both are blanked here until the
  // owner's format is read.
  faceBox_->setCurrentIndex(-1);
  sizeBox_->setCurrentIndex(-1);
  addWidget(faceBox_);
  addWidget(sizeBox_);
  for (const ButtonSpec& spec : kButtons) {
    if (spec.command == 0) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(QString::fromUtf8(spec.text));
    action->setToolTip(QString::fromUtf8(spec.tip));
    action->setData(spec.command);
    action->setCheckable(true);
    const int command = spec.command;
    // Hooked to triggered, not toggled: setChecked emits only toggled, so OnUpdateCmdUI can set
    // marks without running the command.
    connect(action, &QAction::triggered, this, [this, action, command] {
      // The check mark follows the document, not the click.
      action->setChecked(!action->isChecked());
      if (owner_ != nullptr) owner_->RunCommand(command);
      OnUpdateCmdUI();
    });
  }
  // activated fires only for choices by the user, so the setCurrentIndex calls in OnUpdateCmdUI
  // are not sent back to the owner as new formats.
  connect(faceBox_, qOverload<int>(&QComboBox::activated), this, [this] { OnFaceChosen(); });
  connect(sizeBox_, qOverload<int>(&QComboBox::activated), this, [this] { OnSizeChosen(); });
  return true;
}

void CFormatToolBar::FillFaces() {
  for (const QString& family : QFontDatabase::families()) {
    if (family.contains(QLatin1Char('@')) || !QFontDatabase::isScalable(family)) continue;
    // Skips a family that equals a listed entry or is the beginning of one; this match ignores
    // case.
    if (faceBox_->findText(family, Qt::MatchStartsWith) >= 0) continue;
    faceBox_->addItem(family);
  }
}

QAction* CFormatToolBar::CommandAction(int command) const {
  for (QAction* action : actions()) {
    // Separators and the two boxes carry no data, which reads as 0, so 0 must not find an action.
    if (action->data().toInt() == command && command != 0) return action;
  }
  return nullptr;
}

bool CFormatToolBar::FocusInBoxes() const {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return false;
  return (faceBox_ != nullptr && (focus == faceBox_ || faceBox_->isAncestorOf(focus))) ||
         (sizeBox_ != nullptr && (focus == sizeBox_ || sizeBox_->isAncestorOf(focus)));
}

void CFormatToolBar::OnFaceChosen() {
  if (faceBox_ == nullptr || owner_ == nullptr) return;
  const QString text = faceBox_->currentText();
  if (text.isEmpty()) return;
  CharFormatRec record;
  record.mask = 1;
  record.value = faceBox_->currentIndex();
  const std::string face = platform::QStringToCp936(text);
  // At most 31 bytes and never half a double-byte character.
  size_t length = 0;
  // Bytes from 0x81 up start a two-byte character. With 16 such characters (32 bytes) the loop
  // stops at 30, since 32 would pass the limit of 31.
  while (length < face.size()) {
    const size_t step = static_cast<unsigned char>(face[length]) >= 0x81 ? 2 : 1;
    if (length + step > sizeof record.faceName - 1) break;
    length += step;
  }
  // A lone lead byte at the end makes length one more than the text holds; min keeps the copy
  // inside face.
  std::memcpy(record.faceName, face.data(), std::min(length, face.size()));
  owner_->SetCharFormat(&record);
  owner_->ReturnFocus();
}

void CFormatToolBar::OnSizeChosen() {
  if (sizeBox_ == nullptr || owner_ == nullptr || sizeBox_->currentIndex() < 0) return;
  const int pixels = FontSizePixels(sizeBox_->currentIndex(), pixelsPerInch);
  if (pixels == 0) return;
  CharFormatRec record;
  record.mask = 2;
  record.value = pixels;
  owner_->SetCharFormat(&record);
  owner_->ReturnFocus();
}

void CFormatToolBar::OnUpdateCmdUI() {
  if (owner_ == nullptr) return;
  for (QAction* action : actions()) {
    const int command = action->data().toInt();
    if (command != 0) action->setChecked(owner_->IsCommandChecked(command));
  }
  // While the user is in a box its entry is left alone; otherwise a refresh would overwrite the
  // choice being made.
  if (FocusInBoxes()) return;
  CharFormatRec record;
  if (!owner_->GetCharFormat(record)) return;
  // The face box.
  if ((record.mask & 1) == 0) {
    faceBox_->setCurrentIndex(-1);
  } else {
    const QString face = platform::Cp936ToQString(std::string(record.faceName, strnlen(record.faceName, 32)));
    if (faceBox_->currentText() != face) {
      // An empty face is sorted out first, because the prefix search would match it to the first
      // entry.
      int index = face.isEmpty() ? -1 : faceBox_->findText(face, Qt::MatchStartsWith);
      // A face the system does not offer is still the element's face: the box names it.
      if (index < 0 && !face.isEmpty()) {
        faceBox_->addItem(face);
        index = faceBox_->count() - 1;
      }
      faceBox_->setCurrentIndex(index);
    }
  }
  // The size box.
  const int shown = FontSizePixels(sizeBox_->currentIndex(), pixelsPerInch);
  // 0 stands for no size on both sides, so a blank box and a record without bit 2 compare equal.
  const int wanted = (record.mask & 2) != 0 ? record.value : 0;
  if (shown != wanted) {
    int match = -1;
    if ((record.mask & 2) != 0) {
      for (int i = 0; i < kFontSizeCount && match < 0; ++i) {
        // At 96 pixels per inch the entries of 15.75 and 16 points both give 21, and the earlier
        // one is taken. Because the box is touched only when the pixels differ, a chosen "16" does
        // not jump to "三号".
        if (FontSizePixels(i, pixelsPerInch) == wanted) match = i;
      }
    }
    sizeBox_->setCurrentIndex(match);
  }
}

bool CFormatToolBar::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == faceBox_ || watched == sizeBox_) && event->type() == QEvent::KeyPress && owner_ != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == faceBox_) OnFaceChosen();
      else OnSizeChosen();
      return true;
    }
    if (key == Qt::Key_Escape) {
      // Escape sends a null record instead of a format; the entry shown in the box is not reset
      // here.
      owner_->SetCharFormat(nullptr);
      owner_->ReturnFocus();
      return true;
    }
  }
  return QToolBar::eventFilter(watched, event);
}

void CFormatToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = height();
  // The height is the divisor in the colour steps below, so zero has to leave before the loop.
  if (h <= 0) {
    painter.fillRect(rect(), QColor(216, 231, 252));
    return;
  }
  // A vertical gradient from light to deeper blue, one row at a time.
  for (int i = 0; i < h + 2; ++i) {
    // Runs from (218, 234, 253) at the top towards (129, 169, 226) at i = h; with a height of 30,
    // row 15 gives (174, 202, 240).
    const QColor row(218 - i * 89 / h, 234 - i * 65 / h, 253 - i * 27 / h);
    painter.fillRect(QRect(0, i, width(), 1), row);
  }
}

void CFormatToolBar::mouseReleaseEvent(QMouseEvent* event) {
  QToolBar::mouseReleaseEvent(event);
  // A click on the bar itself gives the focus back to the owner, but not while a box is in use.
  if (!FocusInBoxes() && owner_ != nullptr) owner_->ReturnFocus();
}

}  // namespace structured
