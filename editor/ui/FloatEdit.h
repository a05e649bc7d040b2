#pragma once
// CFloatEdit: an edit box holding one floating-point number within a range. What is typed is checked at once:
// a character that leaves the box without a number (or with a number out of range) is refused, the old value
// comes back selected. A spin button (CFloatSpinButtonCtrl) steps it by its delta.
// DDX_FloatEdit / DDX_FloatEditTenths move a dialog member into the box (load) or out of it (save); the tenths
// form keeps lengths in 0.1 mm and shows them in millimetres.

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace pellon {

class CFloatEdit : public QLineEdit {
 public:
  // Validate codes.
  static constexpr std::uint8_t kValid = 0;
  static constexpr std::uint8_t kOutOfRange = 1;
  static constexpr std::uint8_t kNotANumber = 2;
  static constexpr std::uint8_t kSignOnly = 3;  // "+" or "-": a number being typed

  explicit CFloatEdit(QWidget* parent = nullptr);

  virtual void ChangeValue(int steps);
  virtual float GetDelta() const { return m_delta; }
  virtual void SetDelta(float delta) { m_delta = delta; }
  virtual void GetRange(float& minimum, float& maximum) const;
  virtual void SetRange(float minimum, float maximum);
  virtual int GetMessageFlag() const { return m_messageFlag; }
  virtual void SetMessageFlag(int flag) { m_messageFlag = flag; }
  // Checks a text (Latin digits); with the message flag set, codes 1 and 2 show their message.
  virtual std::uint8_t Validate(const QString& text) const;
  virtual std::uint8_t Validate() const { return Validate(text()); }
  // False (and nothing changes) when the value lies outside the range.
  virtual bool SetValue(float value);
  // The number shown; the minimum when the text does not validate.
  virtual float GetValue() const;
  // The printf format for a value: as many decimals as the most precise value shown so far.
  virtual QString GetFormat(float value);

  int Decimals() const { return m_decimals; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static std::uint8_t Classify(const QString& text, float minimum, float maximum);

  std::uint8_t m_decimals = 0;
  int m_messageFlag = 0;
  float m_delta = 0.1f;
  float m_minimum;
  float m_maximum;
};

// The up-down buttons beside a CFloatEdit. Each click steps the buddy by one delta (up +1, down -1); the
// buddy holds the value. Every call that reaches the buddy does nothing (getters answer 0) when the buddy is
// not a CFloatEdit.
class CFloatSpinButtonCtrl : public QWidget {
 public:
  explicit CFloatSpinButtonCtrl(QWidget* parent = nullptr);

  virtual void SetDelta(float delta);
  virtual float GetDelta() const;
  // A CFloatEdit buddy gets the value 0 and the result of that SetValue is returned; any other buddy: false.
  virtual bool SetBuddy(QWidget* buddy);
  virtual QWidget* GetBuddy() const { return m_buddy; }
  virtual void GetRange(float& minimum, float& maximum) const;
  virtual void SetRange(float minimum, float maximum);
  virtual float GetPos() const;
  virtual void SetPos(float value);

  // The step notification of the up-down control: moves the buddy by `delta` steps.
  void OnDeltaPos(int delta);

  QToolButton* UpButton() const { return m_up; }
  QToolButton* DownButton() const { return m_down; }

 private:
  CFloatEdit* FloatBuddy() const;

  QWidget* m_buddy = nullptr;
  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
};

// Loading (save false) sets the box's value; saving reads GetValue.
void DDX_FloatEdit(bool save, CFloatEdit& edit, float& value);
// A member in tenths: loading shows member x 0.1; saving stores GetValue x 10 truncated toward zero.
void DDX_FloatEditTenths(bool save, CFloatEdit& edit, int& tenths);

}  // namespace pellon
