/*
 * Keeps a number in a line edit as text and checks it against a range whenever a character is
 * typed. Classify is the one judge of a text: Validate adds the optional message, GetValue falls
 * back to the minimum, and keyPressEvent undoes a bad key. Values go in through SetValue, which
 * prints them with the format from GetFormat. The spin control stores no number of its own and
 * forwards to its buddy, and the DDX functions copy between the box and a dialog's variable.
 */
#include "editor/ui/FloatEdit.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/win/MessageBox.h"

namespace pellon {

// The lowest float is -FLT_MAX; FLT_MIN would be the smallest positive one.
CFloatEdit::CFloatEdit(QWidget* parent) : QLineEdit(parent), m_minimum(-FLT_MAX), m_maximum(FLT_MAX) {}

void CFloatEdit::GetRange(float& minimum, float& maximum) const {
  minimum = m_minimum;
  maximum = m_maximum;
}

void CFloatEdit::SetRange(float minimum, float maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
}

std::uint8_t CFloatEdit::Classify(const QString& text, float minimum, float maximum) {
  // A lone sign has to pass, or a negative number could never be started.
  if (text == QStringLiteral("+") || text == QStringLiteral("-")) return kSignOnly;
  const QByteArray bytes = text.toLatin1();
  float value = 0;
  char rest[2];
  // A number followed by nothing else: "%f%s" reads exactly one item (the rest is at most one character
  // wide, only its presence matters).
  if (std::sscanf(bytes.constData(), "%f%1s", &value, rest) != 1) return kNotANumber;
  // The negated comparison also turns away NaN, which fails every comparison.
  if (value > maximum || !(value >= minimum)) return kOutOfRange;
  return kValid;
}

// A lone sign never brings up a message, whatever the flag.
std::uint8_t CFloatEdit::Validate(const QString& text) const {
  const std::uint8_t code = Classify(text, m_minimum, m_maximum);
  if (m_messageFlag != 0 && (code == kOutOfRange || code == kNotANumber)) {
    platform::ShowMessage(code == kOutOfRange ? QStringLiteral("Given value is out of range.\n")
                                              : QStringLiteral("Characters must be a number.\n"),
                          QString(), platform::MB_OK | platform::MB_ICONERROR, const_cast<CFloatEdit*>(this));
  }
  return code;
}

// Not a plain getter: it raises m_decimals, which never goes down again. After 0.25 the format is
// "%.2f", so 3 then shows as "3.00". %G keeps six significant digits, so 0.1f counts as one
// decimal despite its inexact binary value.
QString CFloatEdit::GetFormat(float value) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%G", static_cast<double>(value));
  if (const char* point = std::strchr(printed, '.')) {
    const size_t after = std::strlen(point + 1);
    if (after > m_decimals) m_decimals = static_cast<std::uint8_t>(std::min<size_t>(after, 255));
  }
  return QStringLiteral("%.%1f").arg(m_decimals);
}

bool CFloatEdit::SetValue(float value) {
  // Checked before GetFormat, so a refused value cannot add decimals.
  if (value > m_maximum || !(value >= m_minimum)) return false;
  const QByteArray format = GetFormat(value).toLatin1();
  // Room for a sign, the 39 digits of FLT_MAX, the point and 255 decimals.
  char printed[512];
  std::snprintf(printed, sizeof printed, format.constData(), static_cast<double>(value));
  setText(QString::fromLatin1(printed));
  return true;
}

float CFloatEdit::GetValue() const {
  // Uses Classify instead of Validate, so reading the value never shows a message.
  if (Classify(text(), m_minimum, m_maximum) != kValid) return m_minimum;
  float value = 0;
  std::sscanf(text().toLatin1().constData(), "%f", &value);
  return value;
}

// Clamps first because SetValue would refuse a value past the end: with maximum 1 and delta 0.1, a
// step up from 0.95 lands on 1. Without a valid number, stepping starts from the minimum.
void CFloatEdit::ChangeValue(int steps) {
  float value = GetValue() + static_cast<float>(steps) * m_delta;
  value = std::min(value, m_maximum);
  value = std::max(value, m_minimum);
  SetValue(value);
}

void CFloatEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Backspace is not printable but changes the text, so it must go on to the check.
  if (typed.isEmpty() || (!typed.at(0).isPrint() && typed.at(0) != u'\b')) {
    QLineEdit::keyPressEvent(event);  // moving keys and the like: no character
    return;
  }
  if (typed == QStringLiteral(" ")) return;  // a space is swallowed
  // Text and value are taken before the base handler edits the box, since they are what a refused
  // key returns to.
  const QString oldText = text();
  const bool oldValid = Classify(oldText, m_minimum, m_maximum) == kValid;
  const float oldValue = GetValue();
  QLineEdit::keyPressEvent(event);
  const std::uint8_t code = Validate();
  if (code != kOutOfRange && code != kNotANumber) return;
  // The old value comes back; a box whose old text held no valid number gets that text back instead of the
  // minimum printed out.
  if (!oldValid || !SetValue(oldValue)) setText(oldText);
  // Backspacing the only digit of "5" leaves no number, so "5" returns; being selected, it is
  // replaced by the next digit typed.
  selectAll();
}

// ---- spin button ----

CFloatSpinButtonCtrl::CFloatSpinButtonCtrl(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_up = new QToolButton(this);
  m_up->setArrowType(Qt::UpArrow);
  // Auto-repeat sends clicked again and again while the button is held, and each one is a step.
  m_up->setAutoRepeat(true);
  m_down = new QToolButton(this);
  m_down->setArrowType(Qt::DownArrow);
  m_down->setAutoRepeat(true);
  layout->addWidget(m_up);
  layout->addWidget(m_down);
  QObject::connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
  QObject::connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
}

CFloatEdit* CFloatSpinButtonCtrl::FloatBuddy() const { return dynamic_cast<CFloatEdit*>(m_buddy); }

void CFloatSpinButtonCtrl::SetDelta(float delta) {
  if (CFloatEdit* edit = FloatBuddy()) edit->SetDelta(delta);
}

float CFloatSpinButtonCtrl::GetDelta() const {
  const CFloatEdit* edit = FloatBuddy();
  return edit ? edit->GetDelta() : 0.0f;
}

// The buddy is neither owned nor reparented, and it must outlive its use here. Its value is
// overwritten with 0, so load the real value afterwards. If 0 is outside the range the result is
// false, yet the buddy stays attached.
bool CFloatSpinButtonCtrl::SetBuddy(QWidget* buddy) {
  m_buddy = buddy;
  if (CFloatEdit* edit = FloatBuddy()) return edit->SetValue(0.0f);
  return false;
}

void CFloatSpinButtonCtrl::GetRange(float& minimum, float& maximum) const {
  minimum = maximum = 0;
  if (const CFloatEdit* edit = FloatBuddy()) edit->GetRange(minimum, maximum);
}

void CFloatSpinButtonCtrl::SetRange(float minimum, float maximum) {
  if (CFloatEdit* edit = FloatBuddy()) edit->SetRange(minimum, maximum);
}

float CFloatSpinButtonCtrl::GetPos() const {
  const CFloatEdit* edit = FloatBuddy();
  return edit ? edit->GetValue() : 0.0f;
}

// Unlike OnDeltaPos, which clamps, a value out of range leaves the box as it was.
void CFloatSpinButtonCtrl::SetPos(float value) {
  if (CFloatEdit* edit = FloatBuddy()) edit->SetValue(value);
}

void CFloatSpinButtonCtrl::OnDeltaPos(int delta) {
  if (CFloatEdit* edit = FloatBuddy()) edit->ChangeValue(delta);
}

// ---- data exchange ----

void DDX_FloatEdit(bool save, CFloatEdit& edit, float& value) {
  if (save) {
    value = edit.GetValue();
  } else {
    edit.SetValue(value);
  }
}

// Loading 125 shows 12.5, and saving that gives 125 again. A box without a valid number saves its
// minimum.
void DDX_FloatEditTenths(bool save, CFloatEdit& edit, int& tenths) {
  if (save) {
    // The single-precision value, widened before the product, truncated toward zero (0.7 saves as 6).
    tenths = static_cast<int>(std::trunc(static_cast<double>(edit.GetValue()) * 10.0));
  } else {
    edit.SetValue(static_cast<float>(tenths * 0.1));
  }
}

}  // namespace pellon
