/*
 * Lays out, draws and hit-tests a grid of symbols with four tabs below it, for a popup and a modal
 * dialog. Both windows turn a point into one number with HitTest and store it as the hot item: 0
 * and up indexes the current table, -1 is nothing, lower values are tab codes. A press on a tab
 * swaps the table through ChooseTab; a release over a symbol converts it to code page 936, which
 * the popup sends at once and the dialog keeps. Painting and hit testing use the same margins and
 * pitch, so they must change together.
 */
#include "editor/ui/SymbolPicker.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>

#include "editor/ui/ModalRun.h"
#include "editor/ui/UiBarStrings.h"
#include "editor/ui/UiPainting.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

const char kDialogSigns[] =
    "、。·ˉˇ¨〃々—～‖…“”《》「」『』〖〗【】±×÷∶∧∨∑∏∪∩∈∷√⊥∥∠⌒⊙∮∫≡≌≈∽∝≠≮≯≤≥∞∵∴♂♀°′″℃＄¤￠￡‰§№☆★○●◎◇◆□■△▲※→←↑↓￥〓〔〕";
const char kPopupSigns[] =
    "、。·ˉˇ¨〃々—～‖…‘’“”《》「」『』〖〗【】±×÷∶∧∨∷√⊥∥∠⌒⊙≡≌≈∽∝≠≮≯≤≥∞∵∴♂♀°′″℃＄¤￠￡‰§№☆★○●◎◇◆□■△▲※→←↑↓￥";
const char kNumerals[] =
    "零壹贰叁肆伍陆柒捌玖拾佰仟万廿卅⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⑾⑿⒀⒁⒂⒃⒄⒅⒆⒇①②③④⑤⑥⑦⑧⑨⑩㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ";
const char kGreek[] =
    "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω︵︶︹︺︿﹀︽︾﹁﹂﹃﹄︻︼︷︸︱︳";

// Splits UTF-8 text into one string per code point. A character outside the basic plane takes two
// UTF-16 units, so both are taken and the index moves one further; otherwise the list would hold
// halves that cannot be drawn.
QStringList Characters(const char* utf8) {
  QStringList symbols;
  const QString text = QString::fromUtf8(utf8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
    symbols.append(text.mid(i, length));
    i += length - 1;
  }
  return symbols;
}

bool LaunchSystemCharacterMap() {
  for (const char* program : {"gucharmap", "kcharselect"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (!path.isEmpty()) return QProcess::startDetached(path, {});
  }
  return false;
}

CharacterMapLauncher& Launcher() {
  static CharacterMapLauncher launcher = LaunchSystemCharacterMap;
  return launcher;
}

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace

CharacterMapLauncher SetCharacterMapLauncher(CharacterMapLauncher launcher) {
  // Moving the old launcher out leaves the slot in an unspecified state, so it must be filled at
  // once. An empty argument restores the system launcher, which keeps ChooseTab from calling an
  // empty function.
  CharacterMapLauncher previous = std::move(Launcher());
  Launcher() = launcher ? std::move(launcher) : CharacterMapLauncher(LaunchSystemCharacterMap);
  return previous;
}

// ---- grid ----

CSymbolGrid::CSymbolGrid(bool popupSigns) : m_popupSigns(popupSigns), m_symbols(Table(kTabSigns, popupSigns)) {}

void CSymbolGrid::SetGrid(int columns, int rows, int cellWidth, int cellHeight) {
  m_columns = columns;
  m_rows = rows;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
}

QStringList CSymbolGrid::Table(int tab, bool popupSigns) {
  switch (tab) {
    case kTabSigns:
      return Characters(popupSigns ? kPopupSigns : kDialogSigns);
    case kTabNumerals:
      return Characters(kNumerals);
    case kTabGreek:
      return Characters(kGreek);
    default:
      return {};
  }
}

void CSymbolGrid::ChooseTab(int tab, QWidget* messageParent) {
  if (tab == kTabOther) {
    if (!Launcher()()) {
      platform::ShowMessage(LoadUiString(IDS_NO_CHARACTER_MAP), QString(), platform::MB_OK, messageParent);
    }
    m_tab = kTabOther;  // the table stays as it was
    return;
  }
  m_tab = tab;
  m_symbols = Table(tab, m_popupSigns);
}

std::array<QRect, 4> CSymbolGrid::TabRects(const QRect& client) const {
  const int left = client.left();
  const int right = client.right() + 1;
  const int bottom = client.bottom() + 1;
  const int middle = (right - left) / 2;
  // g is the bottom of the cell area; the tabs fill the space from there down in two rows of two.
  // The height of the upper row is half the width of "Test" in the fixed font, and the lower row
  // takes what is left.
  const int g = client.top() + 7 + m_rows * (m_cellHeight + 1);
  const int w = QFontMetrics(FixedFont()).horizontalAdvance(QStringLiteral("Test"));
  auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
  return {box(left + 4, g + 4, middle - 2, g + w / 2 + 4), box(middle, g + 4, right - 4, g + w / 2 + 4),
          box(left + 4, g + w / 2 + 4, middle - 2, bottom - 4), box(middle, g + w / 2 + 4, right - 4, bottom - 4)};
}

// The pitch is one pixel more than the cell. In a grid of 9 columns of 19 pixels, index 10 is row
// 1, column 1, and its corner lies at 7 + 20 = 27 in both directions.
QRect CSymbolGrid::CellRect(int index, const QRect& client) const {
  const int row = index / m_columns;
  const int column = index % m_columns;
  return QRect(client.left() + 7 + column * (m_cellWidth + 1), client.top() + 7 + row * (m_cellHeight + 1),
               m_cellWidth, m_cellHeight);
}

int CSymbolGrid::HitTest(QPoint point, const QRect& client) const {
  static constexpr int kCodes[4] = {kTabSigns, kTabNumerals, kTabGreek, kTabOther};
  const auto tabs = TabRects(client);
  for (int i = 0; i < 4; ++i) {
    if (tabs[static_cast<size_t>(i)].contains(point)) return kCodes[i];
  }
  const int pitchX = m_cellWidth + 1;
  const int pitchY = m_cellHeight + 1;
  const QRect area(client.left() + 4, client.top() + 4, m_columns * pitchX - 1, m_rows * pitchY);
  if (!area.contains(point)) return kNone;
  // A point in the gap after a cell counts to the next cell.
  const int column = std::clamp((point.x() - client.left() - 6) / pitchX, 0, m_columns - 1);
  // Dividing by the pitch gives the cell: with a pitch of 20 and a client top of 0, y = 30 gives
  // 24 / 20 = row 1. Up in the margin, y = 4 gives -2 / 20, which truncates to row 0.
  const int row = std::clamp((point.y() - client.top() - 6) / pitchY, 0, m_rows - 1);
  const int index = row * m_columns + column;
  // A short table leaves cells without a symbol at the end, and those count as nothing.
  return index < m_symbols.size() ? index : kNone;
}

void CSymbolGrid::Paint(QPainter& painter, const QRect& client, const QPalette& palette, const QFont& font) const {
  const QRect box(QPoint(client.left() + 4, client.top() + 5),
                  QPoint(client.right() - 4, client.top() + (m_cellHeight + 1) * m_rows + 7));
  painter.fillRect(box, Qt::white);
  DrawEdge(painter, box, EdgeKind::Sunken, palette);
  painter.setFont(font);
  for (int index = 0; index < m_columns * m_rows; ++index) {
    const QRect cell = CellRect(index, client);
    if (index == m_hot) {
      painter.setPen(QColor(0, 0, 160));
      painter.setBrush(Qt::white);
      // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle, so it is
      // shrunk to keep the frame inside the cell.
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (index < m_symbols.size()) {
      painter.setPen(Qt::black);
      painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, m_symbols.at(index));
    }
  }
  static constexpr UiBarStringId kNames[4] = {IDS_SYMBOL_TAB_SIGNS, IDS_SYMBOL_TAB_NUMERALS, IDS_SYMBOL_TAB_GREEK,
                                              IDS_SYMBOL_TAB_OTHER};
  static constexpr int kCodes[4] = {kTabSigns, kTabNumerals, kTabGreek, kTabOther};
  const auto tabs = TabRects(client);
  painter.setFont(FixedFont());
  for (int i = 0; i < 4; ++i) {
    const QRect& tab = tabs[static_cast<size_t>(i)];
    // After the fourth tab was used, no tab is drawn as pressed, although the older table is still
    // shown.
    if (kCodes[i] == m_tab && m_tab != kTabOther) Draw3dRect(painter, tab, EdgeKind::Sunken, palette);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, LoadUiString(kNames[i]));
  }
}

// ---- popup ----

CSymbolPopup::CSymbolPopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) { setMouseTracking(true); }

bool CSymbolPopup::Create(int x, int y, int columns, int rows, int cellWidth, int cellHeight, QWidget* ownerBar) {
  if (m_created) return false;
  m_ownerBar = ownerBar;
  m_grid.SetGrid(columns, rows, cellWidth, cellHeight);
  const int h = QFontMetrics(ownerBar != nullptr ? ownerBar->font() : font()).height();
  // Seven columns of 19 pixels give 20 * 7 + 13 = 153: a margin of 7 on both sides and no gap
  // after the last column. The two font heights make room for the tabs.
  setGeometry(x, y, (cellWidth + 1) * columns + 13, (cellHeight + 1) * rows + 2 * h + 14);
  m_created = true;
  return true;
}

void CSymbolPopup::mouseMoveEvent(QMouseEvent* event) {
  m_grid.SetHot(m_grid.HitTest(event->position().toPoint(), rect()));
  update();
}

void CSymbolPopup::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) {
    hide();  // a click outside the popup closes it
    return;
  }
  const int hot = m_grid.HitTest(event->position().toPoint(), rect());
  m_grid.SetHot(hot);
  // The tab codes are all below -1, so this one comparison tells a tab from a symbol and from
  // nothing.
  if (hot < CSymbolGrid::kNone) m_grid.ChooseTab(hot, this);
  update();
}

void CSymbolPopup::mouseReleaseEvent(QMouseEvent* event) {
  // The symbol comes from the last move or press, not from the release point.
  const int hot = m_grid.Hot();
  if (hot >= 0 && hot < m_grid.Symbols().size()) {
    const std::string bytes = platform::QStringToCp936(m_grid.Symbols().at(hot));
    // Only symbols with a two-byte code are sent, since the message carries exactly two bytes. The
    // casts keep a byte such as 0xA1 from becoming negative where char is signed.
    if (bytes.size() == 2 && m_target) {
      m_target({kMsgSymbol, static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1])});
    }
  }
  // A release on a tab leaves the popup open so the new table can be used; a release on a symbol,
  // in the margin or outside closes it.
  if (m_grid.HitTest(event->position().toPoint(), rect()) >= CSymbolGrid::kNone) hide();
}

void CSymbolPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  DrawEdge(painter, rect(), EdgeKind::Raised, palette());
  m_grid.Paint(painter, rect(), palette(), font());
}

// ---- dialog ----

CSymbolDlg::CSymbolDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("符号"));
  setObjectName(QStringLiteral("Dialog441"));
  setMouseTracking(true);
  m_grid.SetGrid(9, 10, 19, 19);
  const int h = QFontMetrics(font()).height();
  // The size must be set before the buttons are placed, because their geometry is computed from
  // width() and height().
  setFixedSize(20 * 9 + 13, 20 * 10 + 2 * h + 14 + kButtonsHeight);
  m_buttons = new QDialogButtonBox(this);
  m_buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  m_buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  m_buttons->setGeometry(4, height() - kButtonsHeight + 4, width() - 8, kButtonsHeight - 8);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSymbolDlg::DoModal() {
  return RunModal(*this, [] { return true; });
}

QRect CSymbolDlg::GridClient() const { return QRect(0, 0, width(), height() - kButtonsHeight); }

void CSymbolDlg::mouseMoveEvent(QMouseEvent* event) {
  m_grid.SetHot(m_grid.HitTest(event->position().toPoint(), GridClient()));
}

void CSymbolDlg::mousePressEvent(QMouseEvent* event) {
  const int hot = m_grid.HitTest(event->position().toPoint(), GridClient());
  m_grid.SetHot(hot);
  if (hot < CSymbolGrid::kNone) m_grid.ChooseTab(hot, this);
  update();
  QDialog::mousePressEvent(event);
}

void CSymbolDlg::mouseReleaseEvent(QMouseEvent* event) {
  const int hot = m_grid.Hot();
  // Each release with a symbol as the hot item replaces the earlier choice and leaves the dialog
  // open. A tab code is negative, so the choice survives a change of table.
  if (hot >= 0 && hot < m_grid.Symbols().size()) m_chosen = platform::QStringToCp936(m_grid.Symbols().at(hot));
  QDialog::mouseReleaseEvent(event);
}

void CSymbolDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  m_grid.Paint(painter, GridClient(), palette(), font());
}

}  // namespace pellon
