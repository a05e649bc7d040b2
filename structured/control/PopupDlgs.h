#pragma once
// The caption-less pop-ups that open at the element being edited: CListSelectDlg picks the values of a select
// element, CFormatInputDlg takes the value of a format element (typed, or picked with a date-time picker).
// CNumberEdit is the edit box that drops the characters its owner does not accept.

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QSize>
#include <string>

#include "structured/model/ElementDialogs.h"

class QCheckBox;
class QDateTimeEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace structured {

// Where a pop-up of a size opens for a wanted top-left point: above the element (its bottom edge at y minus
// the element's height) when it would pass the bottom limit, ending at x when it would pass the right limit.
struct PopupPlacement {
  QPoint topLeft;
  bool above = false;
};
PopupPlacement PlacePopup(int x, int y, QSize size, int rightLimit, int bottomLimit, int elementHeight);

// The body of a caption-less pop-up drags it (the original posts a caption click to itself).
class CPopupBase : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool dragging_ = false;
  QPoint grab_;
};

class CNumberEdit : public QLineEdit {
 public:
  // Pasted or dropped text passes the same rule as typed characters (a validator of the box).
  explicit CNumberEdit(QWidget* parent = nullptr);
  int anyCharacter = 1;
  int decimalPoint = 0;
  // Whether a typed character reaches the box.
  bool Accepts(QChar c) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CListSelectDlg : public CPopupBase {
 public:
  // The data gives the items, flags, groups, anchor, limits and mode; it receives the flags on OK.
  explicit CListSelectDlg(CListSelectData& data, QWidget* parent = nullptr);
  int DoModal();
  void InitDialog();
  bool IsAbove() const { return above_; }
  QListWidget* List() const { return list_; }
  QCheckBox* SelectAllBox() const { return selectAll_; }
  QPushButton* OkButton() const { return ok_; }

 public:
  void accept() override;
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnItemChanged(QListWidgetItem* item);
  void OnSelectAll(bool on);

  CListSelectData& data_;
  QListWidget* list_;
  QCheckBox* selectAll_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::vector<bool> states_;
  bool ready_ = false;
  bool closing_ = false;
  bool above_ = false;
};

class CFormatInputDlg : public CPopupBase {
 public:
  explicit CFormatInputDlg(CFormatInputData& data, QWidget* parent = nullptr);
  int DoModal();
  void InitDialog();
  CNumberEdit* MainEdit() const { return main_; }
  CNumberEdit* ScriptEdit() const { return script_; }
  QDateTimeEdit* Picker() const { return picker_; }
  const std::string& ScriptKind() const { return scriptKind_; }

 public:
  void accept() override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CFormatInputData& data_;
  CNumberEdit* main_;
  CNumberEdit* script_;
  QDateTimeEdit* picker_;
  std::string scriptKind_;
  bool accepted_ = false;
  bool above_ = false;
};

}  // namespace structured
