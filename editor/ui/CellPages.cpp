/*
 * Builds the property pages for a cell's number format, font, text alignment, fill and borders,
 * and carries their values between page members and controls. CreateWidget fills new controls from
 * the members and then connects handlers, many of which write a choice into its member at once.
 * ApplyWidget finds the remaining controls by object name and reads them, so a name has to be the
 * same in both methods. Where a page has a preview, it paints from the members and thus shows only
 * what the handlers have stored. Sizes, line styles and radio ids are plain integer codes, turned
 * into heights, pens and checked buttons by the small helpers.
 */
#include "editor/ui/CellPages.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/drawing/Image.h"
#include "editor/model/Ansi.h"
#include "editor/model/FontColor.h"
#include "editor/model/NumberText.h"
#include "editor/ui/StyleComboBoxes.h"
#include "platform/gdi/FontAliases.h"

namespace pellon {

namespace {

// The row in this list plus kValueGeneral is the stored kind, so the order must follow the
// numbering of the kValue constants.
const QStringList kValueKinds = {QStringLiteral("常规"), QStringLiteral("数值"), QStringLiteral("货币"),
                                 QStringLiteral("会计专用"), QStringLiteral("百分比"), QStringLiteral("特殊"),
                                 QStringLiteral("文本")};

// These follow the named sizes in the size box. The box's handler takes rows 0 to 14 for names, so
// fifteen names must come before them.
const char* const kPointSizes[] = {"5",  "6",  "7",  "8",  "9",   "10",  "11",  "12",  "14",
                                   "16", "18", "21", "24", "27",  "31",  "36",  "48",  "72",
                                   "96", "128", "168", "272", "405", "524", "624", "748"};

// Heights in hundredths of a millimetre, indexed by the negated size code: code 0 is 1267, code -9
// is 370.
constexpr int kChineseSizeHeights[15] = {1267, 1110, 966, 842, 740, 637, 555, 493, 425, 370, 315, 281, 247, 221, 185};

QRadioButton* MakeRadio(QWidget* parent, QButtonGroup* group, const char* name, const QString& text, int id) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(name));
  // The id is the code kept in the page's member. -1 cannot be a code, as the group uses it for no
  // checked button.
  group->addButton(radio, id);
  return radio;
}

QButtonGroup* MakeGroup(QWidget* parent, const char* name) {
  // Being a child of the page widget is what lets FindGroup reach the group by its name.
  auto* group = new QButtonGroup(parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

// Checks the radio of a code; none when the code is not in the group.
void CheckCode(QButtonGroup* group, int code) {
  if (QAbstractButton* button = group->button(code)) {
    button->setChecked(true);
  } else {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // the loop and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  }
}

int CheckedCode(const QButtonGroup* group, int unchanged) {
  const int id = group->checkedId();
  // With no button checked the old value is kept, so a code that has no radio survives opening and
  // applying the page.
  return id == -1 ? unchanged : id;
}

QButtonGroup* FindGroup(QWidget* widget, const char* name) {
  return widget->findChild<QButtonGroup*>(QString::fromLatin1(name));
}

QLineEdit* Edit(QWidget* widget, const char* name) { return widget->findChild<QLineEdit*>(QString::fromLatin1(name)); }

// A widget that paints through a function (the pages' previews).
class PreviewBox : public QWidget {
 public:
  // The function is called at every paint and the pages pass lambdas that capture this, so the
  // page must outlive the widget.
  PreviewBox(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint) : QWidget(parent), m_paint(std::move(paint)) {
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(160, 90);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The function gets the area less 10 pixels on each side but is not clipped to it; the border
    // page paints into that rim.
    m_paint(painter, rect().adjusted(10, 10, -10, -10));
  }

 private:
  std::function<void(QPainter&, const QRect&)> m_paint;
};

// A COLORREF holds red in the lowest byte, then green, then blue: 0x0000FF is pure red.
QColor ToQColor(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Code 5 means no line and is tested as such in the border page. The wide styles 100 to 102 fall
// to the default and are solid.
Qt::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// Codes 100, 101 and 102 give widths 2, 3 and 4; other codes give 1.
int PenWidthOf(int style) { return style >= 100 && style <= 102 ? style - 98 : 1; }

}  // namespace

// ---- number format ----

CCellValuePage::CCellValuePage() : CPropertyPage(Ansi("数字")) {}

QString CCellValuePage::Description(int kind) {
  switch (kind) {
    case kValueGeneral: return QStringLiteral("说明：常规表元不包含任何数字格式。");
    case kValueNumber: return QStringLiteral("说明：数值格式可以使数值按特定的格式输出。");
    case kValueCurrency: return QStringLiteral("说明：货币格式可以使数值按货币形式输出。");
    case kValueAccounting: return QStringLiteral("说明：会计专用格式可以使数值按会计的格式输出。");
    case kValuePercent: return QStringLiteral("说明：百分比格式将数值乘以100后,再加上百分号(%)输出。");
    case kValueText: return QStringLiteral("说明：把数字作为文本处理。");
    // The special kind has no text and comes here too, which empties the label.
    default: return QString();
  }
}

// The kind, negative style, currency and special type reach their members through the handlers
// below; the decimals and the thousands mark wait for ApplyWidget.
QWidget* CCellValuePage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QHBoxLayout(widget);
  auto* kinds = new QListWidget(widget);
  kinds->setObjectName(QStringLiteral("category"));
  kinds->addItems(kValueKinds);
  layout->addWidget(kinds);
  auto* right = new QVBoxLayout;
  layout->addLayout(right);

  auto* decimalsLabel = new QLabel(QStringLiteral("小数位数:"), widget);
  auto* decimals = MakeIntEdit(widget, "decimals", m_decimals);
  auto* thousands = new QCheckBox(QStringLiteral("&M.使用千分位分隔"), widget);
  thousands->setObjectName(QStringLiteral("thousands"));
  thousands->setChecked(m_thousands != 0);
  auto* negativeLabel = new QLabel(QStringLiteral("负数:"), widget);
  auto* negative = new CNegNumListBox(widget);  // the red styles drawn in red
  negative->setObjectName(QStringLiteral("negative"));
  // The samples have to be in the list before a row can be made current.
  negative->AddSamples();
  negative->setCurrentRow(m_negative);
  auto* currencyLabel = new QLabel(QStringLiteral("货币符号:"), widget);
  auto* currency = new QComboBox(widget);
  currency->setObjectName(QStringLiteral("currency"));
  currency->addItems({QStringLiteral("无"), QStringLiteral("￥"), QStringLiteral("＄"), QStringLiteral("US＄"),
                      QStringLiteral("\\"), QStringLiteral("￡")});
  currency->setCurrentIndex(m_currency);
  auto* specialLabel = new QLabel(QStringLiteral("类型:"), widget);
  auto* special = new QListWidget(widget);
  special->setObjectName(QStringLiteral("special"));
  special->addItems({QStringLiteral("中文大写数字"), QStringLiteral("中文小写数字"), QStringLiteral("小写金额转为大写金额")});
  special->setCurrentRow(m_special);
  auto* description = new QLabel(widget);
  description->setObjectName(QStringLiteral("description"));
  description->setWordWrap(true);
  for (QWidget* control : std::initializer_list<QWidget*>{decimalsLabel, decimals, thousands, negativeLabel, negative,
                                                          currencyLabel, currency, specialLabel, special, description})
    right->addWidget(control);

  // The controls each kind shows; the others are hidden.
  auto showKind = [=](int kind) {
    // A range test: it counts on number, currency, accounting and percent having adjacent codes in
    // this order.
    const bool withDecimals = kind >= kValueNumber && kind <= kValuePercent;
    const bool withNegative = kind == kValueNumber || kind == kValueCurrency;
    const bool withCurrency = kind == kValueCurrency || kind == kValueAccounting;
    decimalsLabel->setVisible(withDecimals);
    decimals->setVisible(withDecimals);
    thousands->setVisible(kind == kValueNumber);
    negativeLabel->setVisible(withNegative);
    negative->setVisible(withNegative);
    currencyLabel->setVisible(withCurrency);
    currency->setVisible(withCurrency);
    specialLabel->setVisible(kind == kValueSpecial);
    special->setVisible(kind == kValueSpecial);
    description->setText(Description(kind));
  };
  kinds->setCurrentRow(m_kind - kValueGeneral);
  // Called by hand because the signal is connected only afterwards; the initial selection
  // therefore does not run the handler either.
  showKind(m_kind);
  QObject::connect(kinds, &QListWidget::currentRowChanged, widget, [this, showKind](int row) {
    // The list reports -1 when it has no current row; the kind then stays as it was.
    if (row < 0) return;
    m_kind = row + kValueGeneral;
    showKind(m_kind);
  });
  QObject::connect(negative, &QListWidget::currentRowChanged, widget, [this](int row) {
    if (row >= 0) m_negative = static_cast<short>(row);
  });
  QObject::connect(currency, &QComboBox::currentIndexChanged, widget, [this](int row) {
    if (row >= 0) m_currency = static_cast<short>(row);
  });
  QObject::connect(special, &QListWidget::currentRowChanged, widget, [this](int row) {
    if (row >= 0) m_special = static_cast<short>(row);
  });
  return widget;
}

bool CCellValuePage::ApplyWidget(QWidget* widget) {
  m_thousands = widget->findChild<QCheckBox*>(QStringLiteral("thousands"))->isChecked() ? 1 : 0;
  // The limits for the decimals are -1 and 15, and the outcome of this check is the page's own
  // result. The thousands mark is already stored by then.
  return TakeIntInRange(Edit(widget, "decimals"), -1, 15, m_decimals);
}

// ---- font ----

int FontSizeHeight(int code) {
  // Points to hundredths of a millimetre, with 2540 to the inch and 72 points to the inch: 12
  // points give 30480 / 72 = 423.
  if (code > 0) return code * 2540 / 72;
  // Codes below the table are treated as -9, height 370; CreateWidget selects row 9 for them to
  // match.
  if (code < -14) code = -9;
  return kChineseSizeHeights[-code];
}

int SizeCodeOfText(const QString& text, int current) {
  const auto& names = ChineseSizeNames();
  // Names are tried first. The first name gives code 0, the next -1, and so on, matching the rows
  // of the size box and the height table.
  for (size_t i = 0; i < names.size(); ++i)
    if (text == QString::fromUtf8(names[i])) return -static_cast<int>(i);
  double number = 0;
  // Text that is no number keeps the current code. So does a number that truncates to 0, because 0
  // is the code of the first name. A fraction is cut off: 12.5 gives 12.
  if (ParseNumber(A(text), number) == NumberKind::kNone || static_cast<int>(number) == 0) return current;
  return static_cast<int>(number);
}

namespace {

QString& PreviewTextStore() {
  // One text for all font pages, made at the first call; SetFontPreviewText replaces it and the
  // previews read it when they next paint.
  static QString text;
  return text;
}

}  // namespace

void SetFontPreviewText(const QString& text) { PreviewTextStore() = text; }

const QString& FontPreviewText() { return PreviewTextStore(); }

QStringList CCellFontPage::ListedFonts() {
  QStringList fonts;
  for (const platform::DocumentFontFace& face : platform::DocumentFontFaces())
    if (!face.name.contains(QStringLiteral("711"))) fonts << face.name;
  return fonts;
}

CCellFontPage::CCellFontPage() : CPropertyPage(Ansi("字体")), m_fontName(Ansi("宋体")) {}

// Choices from the lists, boxes and buttons go into the members at once and redraw the preview. A
// typed font name, a typed aspect and the character spacing are taken over only in ApplyWidget.
QWidget* CCellFontPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* grid = new QGridLayout(widget);

  auto* fontName = new QLineEdit(Q(m_fontName), widget);
  fontName->setObjectName(QStringLiteral("fontName"));
  auto* fonts = new QListWidget(widget);
  fonts->setObjectName(QStringLiteral("fonts"));
  for (const QString& family : ListedFonts()) {
    auto* item = new QListWidgetItem(family, fonts);
    item->setToolTip(platform::FontFaceMappingText(family));
  }
  const auto matches = fonts->findItems(Q(m_fontName), Qt::MatchExactly);
  // A name that is not in the list leaves it without a selection, while the edit still shows the
  // name.
  if (!matches.isEmpty()) fonts->setCurrentItem(matches.front());
  // Under the list: the installed face the chosen name is drawn with.
  auto* face = new QLabel(platform::FontFaceMappingText(Q(m_fontName)), widget);
  face->setObjectName(QStringLiteral("fontFace"));
  // textChanged also fires when the list handler sets the edit's text, so this one connection
  // covers both typing and picking.
  QObject::connect(fontName, &QLineEdit::textChanged, face,
                   [face](const QString& name) { face->setText(platform::FontFaceMappingText(name)); });
  grid->addWidget(new QLabel(QStringLiteral("字体:"), widget), 0, 0);
  grid->addWidget(fontName, 1, 0);
  grid->addWidget(fonts, 2, 0);

  auto* style = new QComboBox(widget);
  style->setObjectName(QStringLiteral("style"));
  style->addItems({QStringLiteral("常规"), QStringLiteral("倾斜"), QStringLiteral("加粗"), QStringLiteral("加粗 倾斜")});
  // Rows are 0 plain, 1 italic, 2 bold, 3 both; the style handler below decodes the same order.
  style->setCurrentIndex(m_bold && m_italic ? 3 : m_bold ? 2 : m_italic ? 1 : 0);
  grid->addWidget(new QLabel(QStringLiteral("字形:"), widget), 0, 1);
  grid->addWidget(style, 1, 1);

  auto* size = new QComboBox(widget);
  size->setObjectName(QStringLiteral("size"));
  size->setEditable(true);
  // The names must come first, since a row up to 14 is read as the negated size code.
  for (const char* name : ChineseSizeNames()) size->addItem(QString::fromUtf8(name));
  for (const char* points : kPointSizes) size->addItem(QString::fromLatin1(points));
  if (m_size > 0) {
    size->setCurrentIndex(size->findText(QString::number(m_size)));
    // A size missing from the list, such as 13, is not found and gives index -1; setting the text
    // shows it all the same.
    size->setEditText(QString::number(m_size));
  } else {
    const int row = m_size < -14 ? 9 : -m_size;
    size->setCurrentIndex(row);
  }
  grid->addWidget(new QLabel(QStringLiteral("字号:"), widget), 0, 2);
  grid->addWidget(size, 1, 2);

  auto* effects = new QVBoxLayout;
  auto* strike = new QCheckBox(QStringLiteral("&K.删除线"), widget);
  strike->setObjectName(QStringLiteral("deleteLine"));
  strike->setChecked(m_deleteLine != 0);
  auto* underline = new QCheckBox(QStringLiteral("&U.下划线"), widget);
  underline->setObjectName(QStringLiteral("underline"));
  underline->setChecked(m_underline != 0);
  auto* super = new QCheckBox(QStringLiteral("&E.上标"), widget);
  super->setObjectName(QStringLiteral("superscript"));
  // m_raise is 0 for normal text, 1 for superscript and 2 for subscript, so the two boxes share
  // one member.
  super->setChecked(m_raise == 1);
  auto* sub = new QCheckBox(QStringLiteral("&B.下标"), widget);
  sub->setObjectName(QStringLiteral("subscript"));
  sub->setChecked(m_raise == 2);
  auto* colour = new ColourButton(widget, "colour", m_colour, false);
  for (QWidget* control : std::initializer_list<QWidget*>{strike, underline, super, sub}) effects->addWidget(control);
  effects->addWidget(new QLabel(QStringLiteral("颜色:"), widget));
  effects->addWidget(colour);
  grid->addLayout(effects, 2, 1);

  auto* aspectGroup = MakeGroup(widget, "aspectKind");
  auto* shapes = new QVBoxLayout;
  shapes->addWidget(new QLabel(QStringLiteral("字型"), widget));
  // The ids are the width percentages themselves, and 0 stands for the custom entry.
  shapes->addWidget(MakeRadio(widget, aspectGroup, "aspectNormal", QStringLiteral("标准"), 100));
  shapes->addWidget(MakeRadio(widget, aspectGroup, "aspectTall", QStringLiteral("长型"), 75));
  shapes->addWidget(MakeRadio(widget, aspectGroup, "aspectWide", QStringLiteral("扁型"), 133));
  shapes->addWidget(MakeRadio(widget, aspectGroup, "aspectCustom", QStringLiteral("自定义(%)"), 0));
  auto* aspect = MakeIntEdit(widget, "aspect", m_aspect);
  shapes->addWidget(aspect);
  // A percentage without its own radio, such as 120, checks the custom one, and the edit above
  // shows the number.
  if (QAbstractButton* button = aspectGroup->button(m_aspect); button != nullptr && m_aspect != 0)
    button->setChecked(true);
  else
    aspectGroup->button(0)->setChecked(true);
  grid->addLayout(shapes, 2, 2);

  auto* spacing = MakeLengthEdit(widget, "charMargin", m_charMargin, 0, 50);
  auto* spacingRow = new QHBoxLayout;
  spacingRow->addWidget(MakeBuddyLabel(QStringLiteral("&G.字间距:"), spacing, widget));
  spacingRow->addWidget(spacing);
  grid->addLayout(spacingRow, 3, 0);
  grid->addWidget(face, 3, 1, 1, 2);

  auto* preview = new PreviewBox(widget, [this](QPainter& painter, const QRect& box) {
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(m_previewColour));
    painter.drawRect(box);
    // The background picture tiled from the top-left corner in cells of its own size.
    if (auto* image = dynamic_cast<const CImage*>(m_previewPicture.Get()); image != nullptr && image->HasBitmap())
      painter.drawTiledPixmap(box, QPixmap::fromImage(image->Dib().Image()));
    QFont font(Q(m_fontName));
    font.setUnderline(m_underline != 0);
    font.setStrikeOut(m_deleteLine != 0);
    font.setItalic(m_italic != 0);
    font.setBold(m_bold != 0);
    // Raised or lowered text is drawn at 68 percent: 423 becomes 287.
    const int height = FontSizeHeight(m_size) * (m_raise != 0 ? 68 : 100) / 100;
    // Hundredths of a millimetre to pixels: 423 * 96 / 2540 gives 15 at 96 dpi. The lower bound is
    // there because a pixel size must be above 0.
    font.setPixelSize(std::max(1, height * painter.device()->logicalDpiY() / 2540));
    // QFont accepts stretch factors from 1 to 4000, hence the clamp.
    if (m_aspect != 100) font.setStretch(std::clamp(m_aspect, 1, 4000));
    painter.setFont(font);
    painter.setPen(ToQColor(m_colour));
    painter.setClipRect(box);
    const QString& sample = FontPreviewText();
    const QFontMetrics metrics(font);
    const int middle = box.center().y();
    // Superscript ends at the middle line, subscript starts there, and normal text is centred on
    // it.
    const int top = m_raise == 1 ? middle - metrics.height() : m_raise == 2 ? middle : middle - metrics.height() / 2;
    painter.drawText(QRect(box.left(), top, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, sample);
    // Two thirds of the width is more than half the text, so the base lines stop short of it: for
    // a width of 60 they end 40 from the centre, 10 clear of the text.
    const int half = metrics.horizontalAdvance(sample) * 2 / 3;
    painter.setPen(Qt::black);
    painter.drawLine(box.left(), middle, box.center().x() - half, middle);
    painter.drawLine(box.center().x() + half, middle, box.right(), middle);
  });
  grid->addWidget(new QLabel(QStringLiteral("预览"), widget), 4, 0);
  grid->addWidget(preview, 5, 0, 1, 3);
  auto redraw = [preview] { preview->update(); };

  QObject::connect(fonts, &QListWidget::currentTextChanged, widget, [this, fontName, redraw](const QString& text) {
    // The text is empty when the list loses its current item; the chosen font is then kept.
    if (text.isEmpty()) return;
    m_fontName = A(text);
    fontName->setText(text);
    redraw();
  });
  QObject::connect(style, &QComboBox::currentIndexChanged, widget, [this, redraw](int row) {
    m_bold = row >= 2 ? 1 : 0;
    m_italic = row == 1 || row == 3 ? 1 : 0;
    redraw();
  });
  QObject::connect(size, &QComboBox::activated, widget, [this, size, redraw](int row) {
    // Rows after the names are read as text, so the member gets the point size and not the row
    // number.
    m_size = row <= 14 ? -row : SizeCodeOfText(size->itemText(row), m_size);
    redraw();
  });
  QObject::connect(aspectGroup, &QButtonGroup::idClicked, widget, [this, aspect, redraw](int id) {
    // The custom radio has no percentage of its own; m_aspect waits for the number in the edit.
    if (id == 0) return;
    m_aspect = id;
    // setText does not emit textEdited, so the connection below, which switches to the custom
    // radio, reacts to typing only.
    aspect->setText(QString::number(id));
    redraw();
  });
  QObject::connect(aspect, &QLineEdit::textEdited, widget, [aspectGroup] { aspectGroup->button(0)->setChecked(true); });
  QObject::connect(super, &QCheckBox::toggled, widget, [this, sub, redraw](bool on) {
    // Unchecking the other box runs its handler, which turns 2 into 0; then this one sets 1. When
    // this box is unchecked by the other in turn, only a 1 is cleared.
    if (on) sub->setChecked(false);
    m_raise = on ? 1 : (m_raise == 1 ? 0 : m_raise);
    redraw();
  });
  QObject::connect(sub, &QCheckBox::toggled, widget, [this, super, redraw](bool on) {
    if (on) super->setChecked(false);
    m_raise = on ? 2 : (m_raise == 2 ? 0 : m_raise);
    redraw();
  });
  QObject::connect(strike, &QCheckBox::toggled, widget, [this, redraw](bool on) {
    m_deleteLine = on ? 1 : 0;
    redraw();
  });
  QObject::connect(underline, &QCheckBox::toggled, widget, [this, redraw](bool on) {
    m_underline = on ? 1 : 0;
    redraw();
  });
  colour->onChosen = [this, redraw](COLORREF chosen) {
    m_colour = chosen;
    redraw();
  };
  return widget;
}

bool CCellFontPage::ApplyWidget(QWidget* widget) {
  m_fontName = A(widget->findChild<QLineEdit*>(QStringLiteral("fontName"))->text());
  const QString sizeText = widget->findChild<QComboBox*>(QStringLiteral("size"))->currentText();
  // Reads the text shown, which may have been typed without being activated; text that gives no
  // size leaves m_size unchanged.
  m_size = SizeCodeOfText(sizeText, m_size);
  m_charMargin = TakeLength(Edit(widget, "charMargin"), 0);
  m_colour = FindColourButton(widget, "colour")->Colour();
  // The other members are stored before this check of the aspect against 30 and 300, whose outcome
  // is the result of the page.
  return TakeIntInRange(Edit(widget, "aspect"), 30, 300, m_aspect);
}

// ---- text layout ----

CCellTxtStylePage::CCellTxtStylePage() : CPropertyPage(Ansi("对齐")) {}

// This page connects no handlers: the members change only in ApplyWidget, which reads every
// control back.
QWidget* CCellTxtStylePage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  auto* horizontal = MakeGroup(widget, "alignment");
  auto* rowH = new QHBoxLayout;
  rowH->addWidget(MakeRadio(widget, horizontal, "alignLeft", QStringLiteral("&L.居左"), 0));
  rowH->addWidget(MakeRadio(widget, horizontal, "alignCentre", QStringLiteral("&H.居中"), 1));
  rowH->addWidget(MakeRadio(widget, horizontal, "alignRight", QStringLiteral("&R.居右"), 2));
  rowH->addWidget(MakeRadio(widget, horizontal, "alignJustify", QStringLiteral("&J.匀齐"), 3));
  rowH->addWidget(MakeRadio(widget, horizontal, "alignFull", QStringLiteral("&F.全匀齐"), 4));
  // An alignment code outside 0 to 4 leaves the whole row unchecked, and ApplyWidget then keeps
  // that code.
  CheckCode(horizontal, m_alignment);
  auto* vertical = MakeGroup(widget, "verAlignment");
  auto* rowV = new QHBoxLayout;
  rowV->addWidget(MakeRadio(widget, vertical, "alignTop", QStringLiteral("&T.居上"), 0));
  rowV->addWidget(MakeRadio(widget, vertical, "alignMiddle", QStringLiteral("&V.居中"), 1));
  rowV->addWidget(MakeRadio(widget, vertical, "alignBottom", QStringLiteral("&B.居下"), 2));
  CheckCode(vertical, m_verAlignment);
  layout->addLayout(rowH);
  layout->addLayout(rowV);
  auto* margins = new QGroupBox(QStringLiteral(" 内间距(单位:毫米)"), widget);
  auto* form = new QFormLayout(margins);
  // The form moves these edits into the group box. ApplyWidget still finds them, because findChild
  // searches nested children too.
  form->addRow(QStringLiteral("左:"), MakeLengthEdit(widget, "leftMargin", m_leftMargin, 0, 100));
  form->addRow(QStringLiteral("上:"), MakeLengthEdit(widget, "topMargin", m_topMargin, 0, 100));
  form->addRow(QStringLiteral("右:"), MakeLengthEdit(widget, "rightMargin", m_rightMargin, 0, 100));
  form->addRow(QStringLiteral("下:"), MakeLengthEdit(widget, "bottomMargin", m_bottomMargin, 0, 100));
  layout->addWidget(margins);
  auto* spacing = new QHBoxLayout;
  spacing->addWidget(new QLabel(QStringLiteral("行间距:"), widget));
  spacing->addWidget(MakeLengthEdit(widget, "lineSpace", m_lineSpace, 0, 150));
  spacing->addWidget(new QLabel(QStringLiteral("毫米"), widget));
  layout->addLayout(spacing);
  return widget;
}

bool CCellTxtStylePage::ApplyWidget(QWidget* widget) {
  m_alignment = CheckedCode(FindGroup(widget, "alignment"), m_alignment);
  m_verAlignment = CheckedCode(FindGroup(widget, "verAlignment"), m_verAlignment);
  m_leftMargin = TakeLength(Edit(widget, "leftMargin"), 0);
  m_topMargin = TakeLength(Edit(widget, "topMargin"), 0);
  m_rightMargin = TakeLength(Edit(widget, "rightMargin"), 0);
  m_bottomMargin = TakeLength(Edit(widget, "bottomMargin"), 0);
  m_lineSpace = TakeLength(Edit(widget, "lineSpace"), 0);
  return true;
}

// ---- fill ----

CCellFillPage::CCellFillPage() : CPropertyPage(Ansi("填充")) {}

QWidget* CCellFillPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  // The button shows no colour only if there is no picture either; with a picture set it shows the
  // stored fill colour.
  auto* fill = new ColourButton(widget, "fillColour", m_noFill != 0 && m_picture.Get() == nullptr ? kNoColour : m_fillColour, true);
  auto* hatch = MakeHatchCombo(widget, "pattern", m_pattern);
  auto* pattern = new ColourButton(widget, "patternColour", m_patternColour, false);
  auto* picture = MakePictureCombo(widget, "picture", m_picture.Row());
  form->addRow(QStringLiteral("&Y.颜色:"), fill);
  form->addRow(QStringLiteral("&D.图案:"), hatch);
  form->addRow(QStringLiteral("&B.图案颜色"), pattern);
  form->addRow(QStringLiteral("&P.图片:"), picture);
  fill->onChosen = [this, picture](COLORREF colour) {
    m_fillColour = colour;
    m_noFill = colour == kNoColour ? 1 : 0;
    // A colour and a picture exclude each other here: choosing a colour, or none, drops the
    // picture. Setting the box to row 0 does not emit activated, so the picture handler below is
    // not run.
    m_picture.Reset(nullptr);
    picture->setCurrentIndex(0);
  };
  pattern->onChosen = [this](COLORREF colour) { m_patternColour = colour; };
  QObject::connect(hatch, &QComboBox::activated, widget, [this, hatch] { m_pattern = HatchOf(hatch); });
  QObject::connect(picture, &QComboBox::activated, widget, [this](int row) {
    bool made = false;
    m_picture.OnRowChosen(row, m_owner, made);
  });
  return widget;
}

bool CCellFillPage::ApplyWidget(QWidget* widget) {
  // Only the pattern is read again; the colours and the picture were stored by the handlers as
  // they were chosen.
  m_pattern = HatchOf(widget->findChild<QComboBox*>(QStringLiteral("pattern")));
  return true;
}

// ---- borders ----

CCellOutLookPage::CCellOutLookPage() : CPropertyPage(Ansi("外观")) {}

void CCellOutLookPage::ClearAll() {
  // 5 is the code for no line. The colours stay, but each later toggle or outer frame overwrites
  // them.
  m_lineStyles.fill(5);
  m_innerStyle = 5;
}

void CCellOutLookPage::SetOuter() {
  // The four sides must keep consecutive codes with kLeft lowest and kTop highest for this loop to
  // cover them.
  for (int line = kLeft; line <= kTop; ++line) {
    m_lineStyles[line] = m_lineStyle;
    m_lineColours[line] = m_lineColour;
  }
}

void CCellOutLookPage::ToggleLine(int line) {
  m_lineColours[line] = m_lineColour;
  // A visible line goes whatever its style, so changing a dashed side to a solid one takes two
  // clicks: the first gives 5, the second the style now selected.
  m_lineStyles[line] = m_lineStyles[line] == 5 ? m_lineStyle : 5;
}

void CCellOutLookPage::ToggleInner() {
  m_innerColour = m_lineColour;
  // One style and colour serve both middle lines, the vertical and the horizontal, so they switch
  // together.
  m_innerStyle = m_innerStyle == 5 ? m_lineStyle : 5;
}

QWidget* CCellOutLookPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QGridLayout(widget);
  auto* preview = new PreviewBox(widget, [this](QPainter& painter, const QRect& box) {
    // Goes back over the 10 pixel rim that PreviewBox took off, so the cell stands on white inside
    // a grey frame.
    painter.fillRect(box.adjusted(-10, -10, 10, 10), Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(box.adjusted(-10, -10, 10, 10));
    painter.fillRect(box, ToQColor(m_fillColour));
    auto line = [&](int style, COLORREF colour, QPoint a, QPoint b) {
      if (style == 5) return;
      painter.setPen(QPen(ToQColor(colour), PenWidthOf(style), PenStyleOf(style)));
      painter.drawLine(a, b);
    };
    line(m_lineStyles[kLeft], m_lineColours[kLeft], box.topLeft(), box.bottomLeft());
    line(m_lineStyles[kBottom], m_lineColours[kBottom], box.bottomLeft(), box.bottomRight());
    line(m_lineStyles[kRight], m_lineColours[kRight], box.topRight(), box.bottomRight());
    line(m_lineStyles[kTop], m_lineColours[kTop], box.topLeft(), box.topRight());
    if (m_single == 0) {
      line(m_innerStyle, m_innerColour, QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.bottom()));
      line(m_innerStyle, m_innerColour, QPoint(box.left(), box.center().y()), QPoint(box.right(), box.center().y()));
    }
  });
  m_preview = preview;
  auto button = [&](const char* name, const QString& text, std::function<void()> action) {
    auto* b = new QPushButton(text, widget);
    b->setObjectName(QString::fromLatin1(name));
    // Copies the action and the preview pointer, because the click comes long after this method
    // and its locals are gone.
    QObject::connect(b, &QPushButton::clicked, widget, [action, preview] {
      action();
      preview->update();
    });
    return b;
  };
  layout->addWidget(button("none", QStringLiteral("无"), [this] { ClearAll(); }), 0, 0);
  layout->addWidget(button("outer", QStringLiteral("外框"), [this] { SetOuter(); }), 0, 1);
  auto* inner = button("inner", QStringLiteral("内部"), [this] { ToggleInner(); });
  inner->setEnabled(m_single != 1);
  layout->addWidget(inner, 0, 2);
  layout->addWidget(button("top", QStringLiteral("上"), [this] { ToggleLine(kTop); }), 1, 1);
  layout->addWidget(button("left", QStringLiteral("左"), [this] { ToggleLine(kLeft); }), 2, 0);
  layout->addWidget(preview, 2, 1);
  layout->addWidget(button("right", QStringLiteral("右"), [this] { ToggleLine(kRight); }), 2, 2);
  layout->addWidget(button("bottom", QStringLiteral("下"), [this] { ToggleLine(kBottom); }), 3, 1);
  auto* style = MakeLineStyleCombo(widget, "lineStyle", m_lineStyle, false);
  auto* colour = new ColourButton(widget, "lineColour", m_lineColour, false);
  layout->addWidget(MakeBuddyLabel(QStringLiteral("&L.线形:"), style, widget), 4, 0);
  layout->addWidget(style, 4, 1, 1, 2);
  layout->addWidget(MakeBuddyLabel(QStringLiteral("&C.颜色:"), colour, widget), 5, 0);
  layout->addWidget(colour, 5, 1, 1, 2);
  // Style and colour apply to lines set from now on; lines already drawn keep theirs until a
  // button changes them.
  QObject::connect(style, &QComboBox::activated, widget, [this, style] { m_lineStyle = LineStyleOf(style); });
  colour->onChosen = [this](COLORREF chosen) { m_lineColour = chosen; };
  return widget;
}

bool CCellOutLookPage::ApplyWidget(QWidget* widget) {
  // The sides and inner lines are already in the members, changed by the buttons; only the
  // selected line style is read here.
  m_lineStyle = LineStyleOf(widget->findChild<QComboBox*>(QStringLiteral("lineStyle")));
  return true;
}

}  // namespace pellon
