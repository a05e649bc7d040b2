/*
 * Builds the controls of the property pages and reads them back into model values. Length,
 * line-style and hatch controls store the value they opened with in Qt dynamic properties.
 * TakeLength, LineStyleOf and HatchOf return that stored value while the control is left alone, so
 * a value the control cannot express survives. PagePicture owns a page's fill picture until it is
 * replaced, released or destroyed with the page.
 */
#include "editor/ui/PageControls.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "editor/drawing/Image.h"
#include "editor/model/PictureFile.h"
#include "editor/ui/StyleComboBoxes.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Guards the modal dialogs: without an application, or on the offscreen platform, nobody could
// close them.
bool OnScreen() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}


// COLORREF keeps red in the lowest byte, while the name wants red first: 0x00C08040 gives
// "#4080c0". The top byte is ignored.
QString ColourName(COLORREF colour) {
  return QStringLiteral("#%1%2%3")
      .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

PictureFileChooser& Chooser() {
  static PictureFileChooser chooser;
  return chooser;
}

}  // namespace

QString Q(const std::string& cp936) { return platform::Cp936ToQString(cp936); }
std::string A(const QString& text) { return platform::QStringToCp936(text); }

QString LengthText(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

namespace {
constexpr char kGivenTenths[] = "givenTenths";
constexpr char kGivenText[] = "givenText";
constexpr char kGivenValue[] = "givenValue";
constexpr char kGivenRow[] = "givenRow";

// A style or pattern box remembers the code it opened with: left on its row, it gives that code back, also one
// that no row shows.
void RememberGivenChoice(QComboBox* combo, int code) {
  combo->setProperty(kGivenValue, code);
  combo->setProperty(kGivenRow, combo->currentIndex());
  // A row chosen by the user, even the one it opened on, is the user's choice.
  QObject::connect(combo, &QComboBox::activated, combo, [combo] { combo->setProperty(kGivenRow, QVariant()); });
}

// A choice by the user has cleared the property, so the row is invalid. A row changed by code
// emits no activated signal and is caught by the comparison instead.
bool IsGivenChoice(const QComboBox* combo) {
  const QVariant row = combo->property(kGivenRow);
  return row.isValid() && row.toInt() == combo->currentIndex();
}
}  // namespace

QLineEdit* MakeLengthEdit(QWidget* parent, const char* name, int tenths, double minMm, double maxMm) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  auto* validator = new QDoubleValidator(minMm, maxMm, 6, edit);
  validator->setNotation(QDoubleValidator::StandardNotation);
  validator->setLocale(QLocale::c());
  edit->setValidator(validator);
  // Text set by code is not held to the validator, so a length outside the range still shows.
  SetLengthText(edit, tenths);
  return edit;
}

void SetLengthText(QLineEdit* edit, int tenths) {
  const QString text = LengthText(tenths);
  edit->setText(text);
  edit->setProperty(kGivenTenths, tenths);
  edit->setProperty(kGivenText, text);
}

int TakeLength(const QLineEdit* edit, double minMm) {
  const QVariant given = edit->property(kGivenTenths);
  if (given.isValid() && edit->text() == edit->property(kGivenText).toString()) return given.toInt();
  bool ok = false;
  const double mm = QLocale::c().toDouble(edit->text().trimmed(), &ok);
  int pos = 0;
  QString text = edit->text();
  const bool acceptable =
      ok && edit->validator() != nullptr && edit->validator()->validate(text, pos) == QValidator::Acceptable;
  const double value = acceptable ? mm : minMm;
  // The tiny offset keeps a product just under a whole number, such as 122.9999999999, from losing
  // a tenth; 12.39 mm still gives 123.
  return static_cast<int>(std::trunc(value * 10.0 + (value >= 0 ? 1e-9 : -1e-9)));
}

QLineEdit* MakeIntEdit(QWidget* parent, const char* name, int value) {
  auto* edit = new QLineEdit(QString::number(value), parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Surrounding blanks are dropped. Empty text, letters or a fraction fail the conversion and get
// the same message as a number out of range; both limits are allowed.
bool TakeIntInRange(QLineEdit* edit, int min, int max, int& value) {
  bool ok = false;
  const long long number = edit->text().trimmed().toLongLong(&ok);
  if (ok && number >= min && number <= max) {
    value = static_cast<int>(number);
    return true;
  }
  platform::ShowMessage(QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max), QString(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION, edit);
  edit->setFocus();
  edit->selectAll();
  return false;
}

QComboBox* MakeLineStyleCombo(QWidget* parent, const char* name, int style, bool withDoubleStyles) {
  // The lines themselves are shown, in the list and in the closed box.
  auto* combo = new CLineStyleComboBox(parent, 0);
  combo->setObjectName(QString::fromLatin1(name));
  combo->FillBasicStyles();
  if (withDoubleStyles) combo->FillDoubleStyles();
  // findData gives -1 for a style that no row holds; the box then has no selection,
  // SetCurrentStyle is skipped, and RememberGivenChoice preserves the style.
  combo->setCurrentIndex(combo->findData(style));
  if (combo->currentIndex() >= 0) combo->SetCurrentStyle(static_cast<short>(style));
  RememberGivenChoice(combo, style);
  return combo;
}

int LineStyleOf(const QComboBox* combo) {
  if (IsGivenChoice(combo)) return combo->property(kGivenValue).toInt();
  return combo->currentIndex() < 0 ? 5 : combo->currentData().toInt();
}

// Pattern 3 lands on row 4; 99, 6 or a negative code lands on row 0.
int HatchRow(int pattern) { return pattern >= 0 && pattern <= 5 ? pattern + 1 : 0; }

QComboBox* MakeHatchCombo(QWidget* parent, const char* name, int pattern) {
  // The patterns themselves are shown, in the list and in the closed box.
  auto* combo = new CHatchStyleComboBox(parent, 0);
  combo->setObjectName(QString::fromLatin1(name));
  combo->FillHatchStyles();
  combo->setCurrentIndex(HatchRow(pattern));
  combo->SetCurrentHatch(combo->currentData().toInt());
  // Remembers the pattern asked for, not the row's code: 42 opens on row 0 and is returned as 42
  // until the user picks a row; picking row 0 then gives 99.
  RememberGivenChoice(combo, pattern);
  return combo;
}

int HatchOf(const QComboBox* combo) {
  if (IsGivenChoice(combo)) return combo->property(kGivenValue).toInt();
  return combo->currentIndex() <= 0 ? 99 : combo->currentData().toInt();
}

ColourButton::ColourButton(QWidget* parent, const char* name, COLORREF colour, bool withNoColour)
    : QPushButton(parent), m_colour(colour), m_withNoColour(withNoColour) {
  setObjectName(QString::fromLatin1(name));
  Show();
  QObject::connect(this, &QPushButton::clicked, this, [this] {
    if (!OnScreen()) return;
    // The colour bytes of kNoColour are zero and would open the chooser on black, so white is
    // used.
    const COLORREF start = m_colour == kNoColour ? 0xFFFFFF : m_colour;
    const QColor chosen = QColorDialog::getColor(QColor(ColourName(start)), this);
    if (!chosen.isValid()) return;
    Choose(static_cast<COLORREF>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
  });
}

void ColourButton::Show() {
  if (m_colour == kNoColour && m_withNoColour) {
    setText(QStringLiteral("无"));
    setStyleSheet(QString());
  } else {
    setText(QString());
    setStyleSheet(QStringLiteral("background-color: %1").arg(ColourName(m_colour)));
  }
}

// The colour is stored and shown before the callback runs, so a handler that reads Colour() gets
// the new one.
void ColourButton::Choose(COLORREF colour) {
  m_colour = colour;
  Show();
  if (onChosen) onChosen(colour);
}

ColourButton* FindColourButton(QWidget* page, const char* name) {
  // ColourButton declares no Q_OBJECT, so findChild searches for a QPushButton and the cast
  // narrows it; null when the name is missing or belongs to another kind of button.
  return dynamic_cast<ColourButton*>(page->findChild<QPushButton*>(QString::fromLatin1(name)));
}

PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser) {
  PictureFileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

bool ChoosePictureFile(const QString& filter, std::string& path) {
  // Asked before OnScreen, so a chooser that was set also works offscreen.
  if (Chooser()) return Chooser()(filter, path);
  if (!OnScreen()) return false;
  // "BMP文件(*.bmp)|*.bmp|..." becomes the chooser's "BMP文件(*.bmp);;..." form.
  QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  // Parts alternate between description and pattern; the step of 2 keeps the descriptions, whose
  // parentheses already hold the pattern Qt reads.
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  const QString chosen = QFileDialog::getOpenFileName(nullptr, QString(), QString(), filters.join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

PagePicture::~PagePicture() { delete m_picture; }

void PagePicture::Reset(CBasicObj* picture) {
  // Without this test, resetting to the held picture would delete it and keep a dangling pointer.
  if (picture == m_picture) return;
  delete m_picture;
  m_picture = picture;
}

CBasicObj* PagePicture::Release() {
  CBasicObj* picture = m_picture;
  m_picture = nullptr;
  return picture;
}

// Mode 1 gives row 2. A picture that is no CImage, or whose mode is outside 0 to 2, counts as
// stretched, row 3.
int PagePicture::Row() const {
  auto* image = dynamic_cast<CImage*>(m_picture);
  if (m_picture == nullptr) return 0;
  return image != nullptr && image->m_drawMode >= 0 && image->m_drawMode <= 2 ? image->m_drawMode + 1 : 3;
}

void PagePicture::SetMode(int mode) {
  if (auto* image = dynamic_cast<CImage*>(m_picture)) image->m_drawMode = mode;
}

bool PagePicture::OnRowChosen(int row, CEditView* owner, bool& made) {
  made = false;
  if (row <= 0) {
    Reset(nullptr);
    return false;
  }
  // A held picture only changes its mode and no file is asked for: row 3 sets mode 2.
  if (m_picture != nullptr) {
    SetMode(row - 1);
    return false;
  }
  std::string path;
  if (!ChoosePictureFile(QStringLiteral("BMP文件(*.bmp)|*.bmp|JPG文件(*.jpg)|*.jpg|JPEG文件(*.jpeg)|*.jpeg||"), path))
    return false;
  if (owner != nullptr) {
    if (CImage* image = CreateImageFromFile(owner, path)) {
      Reset(image);
      SetMode(row - 1);
      made = true;
    }
  }
  return true;
}

QComboBox* MakePictureCombo(QWidget* parent, const char* name, int row) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  // The order is tied to Row and OnRowChosen, which take row 0 as no picture and the others as
  // mode plus 1.
  combo->addItems({QStringLiteral("无"), QStringLiteral("居中"), QStringLiteral("平铺"), QStringLiteral("拉伸")});
  combo->setCurrentIndex(row);
  return combo;
}

QLabel* MakeBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace pellon
