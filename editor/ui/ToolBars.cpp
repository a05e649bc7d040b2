/*
 * Builds the editor's two tool bars from tables of command ids and turns clicks and box choices
 * into messages for the sink. Each Create first calls LoadButtons, which keeps the sink and adds
 * the plain buttons, then makes the boxes and lets EmbedControl put them into the bar. State comes
 * back the other way: OnUpdateCmdUI, ShowZoom and ShowFont set what the bars show. Actions are
 * found by command id in one map, on which the update pass, the button lookup and the placing of
 * the popups rely.
 */
#include "editor/ui/ToolBars.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "editor/ui/BitmapPicker.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/SymbolPicker.h"
#include "editor/ui/TableSizePopup.h"
#include "editor/ui/UiBarStrings.h"

namespace pellon {

namespace {

// The pictures of the buttons, drawn anew: a short glyph for each command.
struct Glyph {
  int id;
  const char* text;
  bool bold = false, italic = false, underline = false;
};

// An id without a row here gets a fully transparent picture, so a new button needs a row as well
// as an entry in its bar's Buttons().
constexpr Glyph kGlyphs[] = {
    {57600, "新"}, {57601, "开"}, {57603, "存"}, {57609, "览"}, {57607, "印"}, {57635, "剪"},
    {57634, "复"}, {57637, "贴"}, {57643, "↶"}, {57644, "↷"}, {2884, "框"}, {2953, "▦"},
    {2853, "图"}, {2954, "Ω"}, {33296, "↖"}, {181, "B", true}, {207, "I", false, true},
    {208, "U", false, false, true}, {33305, "A"}, {205, "A", true}, {193, "≡"}, {194, "≡"},
    {195, "≡"}, {2951, "☰"}, {2952, "☰"}, {41712, "⇥"}, {41716, "A+"}, {41715, "A-"},
    {2902, "x²"}, {2903, "x₂"}, {33060, "锁"}};

QIcon ButtonIcon(int id) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.id != id) continue;
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(glyph.bold);
    font.setItalic(glyph.italic);
    font.setUnderline(glyph.underline);
    painter.setFont(font);
    if (id == 33305) painter.fillRect(QRect(1, 1, 14, 14), QColor(0xC0, 0xC0, 0xC0));
    painter.setPen(id == 205 ? QColor(192, 0, 0) : QColor(Qt::black));
    // The buttons 193 to 195 share one glyph and differ by its place: 193 at the left edge, 195 at
    // the right, 194 in the middle like the rest.
    const Qt::Alignment align = id == 193 ? Qt::AlignLeft : id == 195 ? Qt::AlignRight : Qt::AlignHCenter;
    painter.drawText(picture.rect(), align | Qt::AlignVCenter, QString::fromUtf8(glyph.text));
  }
  return QIcon(picture);
}

}  // namespace

QFont BarBoxFont() {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  return font;
}

// ---- flat tool bar ----

CFlatToolBar::CFlatToolBar(QWidget* parent) : QToolBar(parent) {
  setMovable(true);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setFixedHeight(23);  // the bar height the control gives its bars
}

// Each row leaves its id in m_ids, separators included, because EmbedControl reads the bar's order
// from there. Separators get no entry in m_actions, so the update pass does not ask about id 0.
void CFlatToolBar::LoadButtons(const std::vector<ToolButtonDef>& buttons, UiMessageSink sink) {
  m_sink = std::move(sink);
  for (const ToolButtonDef& button : buttons) {
    m_ids.push_back(button.id);
    if (button.id == 0) {
      addSeparator();
      continue;
    }
    const QString hint = QString::fromUtf8(button.hint);
    // The line break splits the hint: "将所选文字加粗\n加粗" gives a status text and the tooltip "加粗",
    // "\n新建" gives an empty status text, and a hint without a break serves as both.
    const qsizetype lineBreak = hint.indexOf(u'\n');
    const QString status = lineBreak >= 0 ? hint.left(lineBreak) : hint;
    const QString tooltip = lineBreak >= 0 ? hint.mid(lineBreak + 1) : hint;
    if (button.placeholder > 0) {
      // The embedded control's place, filled by EmbedControl.
      auto* action = new QAction(tooltip, this);
      action->setData(button.id);
      // Remembered but not added to the bar, so EmbedControl can tell a place still open from a
      // control already placed.
      m_actions[button.id] = action;
      continue;
    }
    QAction* action = addAction(ButtonIcon(button.id), tooltip);
    action->setData(button.id);
    action->setToolTip(tooltip);
    action->setStatusTip(status);
    action->setCheckable(true);  // shows the checked state the view gives; a click does not toggle it
    const int id = button.id;
    QObject::connect(action, &QAction::triggered, this, [this, action, id](bool checked) {
      // Qt has already flipped a checkable action when triggered arrives, so checked is the new
      // state and its negation restores the old one.
      action->setChecked(!checked);
      if (m_sink) m_sink(CommandMessage(id));
    });
    if (QWidget* shown = widgetForAction(action)) shown->setObjectName(QStringLiteral("Button%1").arg(id));
    m_actions[button.id] = action;
  }
}

void CFlatToolBar::EmbedControl(int id, QWidget* control, int width) {
  control->setFixedWidth(width);
  QAction* before = nullptr;
  // Keep the resource's order: the control goes before the first later button that is already in the bar.
  bool seen = false;
  // For 204 the next later id in the bar is 2954, so the picker goes before it. For 132 the id 133
  // is passed over while it is still a placeholder outside the bar, and so is the 0, which leaves
  // 181; 133 then also goes before 181 and so lands after 132. With no later button the control is
  // appended.
  for (int other : m_ids) {
    if (seen && other != 0 && m_actions.count(other) && actions().contains(m_actions[other])) {
      before = m_actions[other];
      break;
    }
    if (other == id) seen = true;
  }
  QAction* placed = before != nullptr ? insertWidget(before, control) : addWidget(control);
  placed->setData(id);
  // The inserted widget's action takes the placeholder's place in the map, so the update pass now
  // enables or disables the control itself.
  delete m_actions[id];
  m_actions[id] = placed;
}

QAction* CFlatToolBar::ActionOf(int id) const {
  auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

// For an embedded control this is null while only the placeholder exists, and the control itself
// once EmbedControl has run.
QWidget* CFlatToolBar::ButtonOf(int id) const {
  QAction* action = ActionOf(id);
  return action != nullptr ? widgetForAction(action) : nullptr;
}

QRect CFlatToolBar::ButtonRectGlobal(int id) const {
  QWidget* button = ButtonOf(id);
  if (button == nullptr) return {};
  return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}

std::vector<int> CFlatToolBar::ButtonIds() const { return m_ids; }

bool CFlatToolBar::OnUpdateCmdUI(const CmdUiQuery& query) {
  if (!query) return false;
  bool changed = false;
  for (const auto& [id, action] : m_actions) {
    const CmdUiState state = query(id);
    // Only differences are written, so a pass that finds nothing new requests no repaint and
    // returns false.
    if (action->isEnabled() != state.enabled) {
      action->setEnabled(state.enabled);
      changed = true;
    }
    if (action->isCheckable() && action->isChecked() != state.checked) {
      action->setChecked(state.checked);
      changed = true;
    }
  }
  if (changed) update();
  return changed;
}

// ---- main bar ----

CMainBar::CMainBar(QWidget* parent) : CFlatToolBar(parent) { setObjectName(QStringLiteral("MainBar")); }
CMainBar::~CMainBar() = default;

const std::vector<ToolButtonDef>& CMainBar::Buttons() {
  static const std::vector<ToolButtonDef> buttons = {
      {57600, "\n新建"},       {57601, "\n打开"},     {57603, "\n保存"},       {0, ""},
      {57609, "\n打印预览"},   {57607, "\n打印"},     {0, ""},                 {57635, "\n剪切"},
      {57634, "\n复制"},       {57637, "\n粘贴"},     {0, ""},                 {57643, "\n撤消"},
      {57644, "\n恢复"},       {0, ""},               {2884, "\n插入文字框"},  {2953, "\n插入表格"},
      {2853, "\n插入图象"},    {204, "\n插入图表", 38}, {2954, "\n插入特殊符号"}, {0, ""},
      {135, "\n显示比例", 65}, {0, ""},               {33296, "\n选择对象"}};
  return buttons;
}

int CMainBar::Create(UiMessageSink sink) {
  LoadButtons(Buttons(), std::move(sink));
  m_boxFont = BarBoxFont();
  m_chartPicker = new CBitmapPickerButton(this);
  // The picker is given m_sink because LoadButtons has moved the parameter sink away.
  const bool pickerMade = m_chartPicker->Create(QRect(0, 0, 38, 22), 3, 3, ChartTypeStrip(), 9, kChartPickerId,
                                                LoadUiString(IDS_CHART_TYPE_TIPS), m_sink);
  EmbedControl(kChartPickerId, m_chartPicker, 38);
  m_zoomBox = new CFlatComboBox(this);
  m_zoomBox->setObjectName(QStringLiteral("Zoom"));
  m_zoomBox->setEditable(true);
  m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
  m_zoomBox->setCompleter(nullptr);  // what is typed is taken as typed ("30" is not completed to "300%")
  m_zoomBox->addItems(SplitItemList(LoadUiString(IDS_ZOOM_ENTRIES)));
  // Entry 3 is "100%" in the item list. QComboBox sends activated for a user's choice, not for
  // this call, so no command goes out.
  m_zoomBox->setCurrentIndex(3);
  m_zoomBox->setFont(m_boxFont);
  EmbedControl(kZoomId, m_zoomBox, 65);
  QObject::connect(m_zoomBox, &QComboBox::activated, this, [this](int) {
    if (!m_sink) return;
    // One choice sends two commands with 135 in the low word, first with notification 1, then with
    // 9: the first parameters are 65671 and 589959.
    m_sink(CommandMessage(kZoomId, kCbnSelChange));
    m_sink(CommandMessage(kZoomId, kCbnSelEndOk));
  });
  return pickerMade ? 1 : 0;
}

// The order must match the items of IDS_ZOOM_ENTRIES: entry 4 is 75% in both. Any index outside 0
// to 10, such as the -1 of a box without a current item, gives ZoomKind::None.
CMainBar::Zoom CMainBar::ZoomOfEntry(int entry) {
  static constexpr int kPercents[8] = {400, 300, 200, 100, 75, 50, 25, 10};
  if (entry >= 0 && entry < 8) return {ZoomKind::Percent, kPercents[entry]};
  switch (entry) {
    case 8:
      return {ZoomKind::PageWidth, 0};
    case 9:
      return {ZoomKind::WholePage, 0};
    case 10:
      return {ZoomKind::TwoPages, 0};
    default:
      return {};
  }
}

void CMainBar::ShowZoom(const Zoom& zoom) {
  if (m_zoomBox == nullptr) return;
  for (int entry = 0; entry <= 10; ++entry) {
    const Zoom listed = ZoomOfEntry(entry);
    // The fits match by kind alone, percentages also by value: 75 selects entry 4, while 110
    // matches nothing and is written out as "110%".
    if (listed.kind == zoom.kind && (zoom.kind != ZoomKind::Percent || listed.percent == zoom.percent)) {
      m_zoomBox->setCurrentIndex(entry);
      return;
    }
  }
  // Clearing the index also clears the edit text, so it must come before setEditText.
  m_zoomBox->setCurrentIndex(-1);
  m_zoomBox->setEditText(QStringLiteral("%1%").arg(zoom.percent));
}

CTableSizePopup* CMainBar::OpenTableSizePopup(UiMessageSink viewTarget) {
  const QRect button = ButtonRectGlobal(kInsertTableId);
  // The assignment deletes the earlier popup, so a pointer returned by a previous call is no
  // longer valid. The bar keeps ownership of the new one.
  m_tableSize = std::make_unique<CTableSizePopup>();
  // bottom() of a QRect is its last pixel row, so adding 1 opens the popup directly below the
  // button.
  m_tableSize->Create(button.left(), button.bottom() + 1, 6, 6, 19, 19, this);
  m_tableSize->SetTarget(std::move(viewTarget));
  if (m_symbols) m_symbols->hide();
  m_tableSize->show();
  return m_tableSize.get();
}

// Mirrors OpenTableSizePopup: the previous symbol popup is deleted, while an existing table-size
// popup is hidden but kept.
CSymbolPopup* CMainBar::OpenSymbolPopup(UiMessageSink viewTarget) {
  const QRect button = ButtonRectGlobal(kInsertSymbolId);
  m_symbols = std::make_unique<CSymbolPopup>();
  m_symbols->Create(button.left(), button.bottom() + 1, 7, 12, 19, 19, this);
  m_symbols->SetTarget(std::move(viewTarget));
  if (m_tableSize) m_tableSize->hide();
  m_symbols->show();
  return m_symbols.get();
}

// ---- format bar ----

CFormatBar::CFormatBar(QWidget* parent) : CFlatToolBar(parent) { setObjectName(QStringLiteral("FormatBar")); }

const std::vector<ToolButtonDef>& CFormatBar::Buttons() {
  static const std::vector<ToolButtonDef> buttons = {
      {132, "\n字体", 142},
      {133, "\n字号", 70},
      {0, ""},
      {181, "将所选文字加粗\n加粗"},
      {207, "将所选文字倾斜\n倾斜"},
      {208, "将所选文字加下划线\n下划线"},
      {33305, "\n字符底纹"},
      {205, "改变选中文字的颜色\n文字颜色"},
      {0, ""},
      {193, "\n左对齐"},
      {194, "\n居中"},
      {195, "\n右对齐"},
      {2951, "\n匀齐"},
      {2952, "\n全匀齐"},
      {0, ""},
      {41712, "设置或取消首行缩进\n首行缩进"},
      {41716, "增大字号\n增大字号"},
      {41715, "减小字号\n减小字号"},
      {2902, "将所选文字设置为上标\n上标"},
      {2903, "将所选文字设置为下标\n下标"},
      {0, ""},
      {33060, "\n锁定对象"}};
  return buttons;
}

int CFormatBar::Create(UiMessageSink sink) {
  LoadButtons(Buttons(), std::move(sink));
  m_boxFont = BarBoxFont();
  m_fontName = new CFontNameComboBox(this);
  m_fontName->Create();
  m_fontName->setFont(m_boxFont);
  m_fontName->setMaxVisibleItems(20);
  // The width given here is the one that takes effect; LoadButtons only tests that the table's
  // number is above 0.
  EmbedControl(CFontNameComboBox::kId, m_fontName, 142);
  m_fontSize = new CFontSizeComboBox(this);
  // Must come before the returnPressed connection below, since a combo box has a line edit only
  // while it is editable.
  m_fontSize->setEditable(true);  // a size can also be typed
  m_fontSize->setInsertPolicy(QComboBox::NoInsert);
  m_fontSize->setCompleter(nullptr);  // "7" is seven points, not completed to "72"
  m_fontSize->addItems(CFontSizeComboBox::SizeEntries());
  m_fontSize->setCurrentIndex(9);  // "五号"
  m_fontSize->setFont(m_boxFont);
  EmbedControl(CFontSizeComboBox::kId, m_fontSize, 70);
  QObject::connect(m_fontName, &QComboBox::activated, this, [this](int) {
    if (m_sink) m_sink(CommandMessage(CFontNameComboBox::kId, kCbnSelChange));
  });
  QObject::connect(m_fontSize, &QComboBox::activated, this, [this](int) {
    if (m_sink) m_sink(CommandMessage(CFontSizeComboBox::kId, kCbnSelChange));
  });
  // A size typed into the box and confirmed with Enter is applied like a chosen one.
  QObject::connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (m_fontSize->findText(m_fontSize->currentText(), Qt::MatchExactly) >= 0) return;  // the box reports it
    if (m_sink) m_sink(CommandMessage(CFontSizeComboBox::kId, kCbnSelChange));
  });
  return 1;
}

// May be called before Create, while both boxes are still null. A name missing from the list
// leaves the name box as it was, and the size is passed on regardless.
void CFormatBar::ShowFont(const QString& name, int sizeCode) {
  if (m_fontName != nullptr) {
    const int entry = m_fontName->findText(name, Qt::MatchExactly);
    if (entry >= 0) m_fontName->setCurrentIndex(entry);
  }
  if (m_fontSize != nullptr) m_fontSize->ShowSizeCode(sizeCode);
}

}  // namespace pellon
