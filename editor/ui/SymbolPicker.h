#pragma once
// The symbol grid of the editor, with its tabs "符号", "数字", "希腊字符" and "其它":
//   CSymbolPopup: dropped down by the main bar's button "插入特殊符号"; a click on a symbol reports its two
//     code-page bytes to the view at once (0x07EA);
//   CSymbolDlg: the modal dialog "符号" (441); the symbol clicked last is the dialog's choice.
// "其它" starts the system's character map program, or says that there is none.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "editor/ui/UiMessages.h"

class QDialogButtonBox;

namespace pellon {

// Starts the character map program; false when there is none. Replaceable (tests); returns the previous.
using CharacterMapLauncher = std::function<bool()>;
CharacterMapLauncher SetCharacterMapLauncher(CharacterMapLauncher launcher);

// The grid, the tabs and the hit test that the popup and the dialog share.
class CSymbolGrid {
 public:
  static constexpr int kTabSigns = -4;
  static constexpr int kTabNumerals = -3;
  static constexpr int kTabGreek = -2;
  static constexpr int kTabOther = -5;
  static constexpr int kNone = -1;

  // The popup's punctuation table lacks some of the dialog's signs.
  explicit CSymbolGrid(bool popupSigns);
  void SetGrid(int columns, int rows, int cellWidth, int cellHeight);

  // The symbols of a tab (one character each).
  static QStringList Table(int tab, bool popupSigns);
  const QStringList& Symbols() const { return m_symbols; }
  int CurrentTab() const { return m_tab; }
  int Hot() const { return m_hot; }
  void SetHot(int hot) { m_hot = hot; }
  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }

  // A press on a tab: "其它" starts the character map (a message when it cannot), another tab loads its table.
  void ChooseTab(int tab, QWidget* messageParent);
  // The rectangles of the four tabs in the order signs, numerals, Greek, other, for a client rectangle.
  std::array<QRect, 4> TabRects(const QRect& client) const;
  QRect CellRect(int index, const QRect& client) const;
  // A tab code, a symbol index, or -1.
  int HitTest(QPoint point, const QRect& client) const;
  void Paint(QPainter& painter, const QRect& client, const QPalette& palette, const QFont& font) const;

 private:
  bool m_popupSigns;
  int m_columns = 7;
  int m_rows = 12;
  int m_cellWidth = 19;
  int m_cellHeight = 19;
  int m_tab = kTabSigns;
  int m_hot = kNone;
  QStringList m_symbols;
};

class CSymbolPopup : public QWidget {
 public:
  CSymbolPopup();
  // A pop-up at the screen point (x, y); false when it was made already.
  bool Create(int x, int y, int columns, int rows, int cellWidth, int cellHeight, QWidget* ownerBar);
  void SetTarget(UiMessageSink target) { m_target = std::move(target); }
  CSymbolGrid& Grid() { return m_grid; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CSymbolGrid m_grid{true};
  bool m_created = false;
  QWidget* m_ownerBar = nullptr;
  UiMessageSink m_target;
};

class CSymbolDlg : public QDialog {
 public:
  static constexpr int kId = 441;
  static constexpr int kButtonsHeight = 40;

  explicit CSymbolDlg(QWidget* parent = nullptr);
  // IDOK or IDCANCEL; after IDOK the caller inserts ChosenSymbol() at the caret (nothing when it is empty).
  int DoModal();
  CSymbolGrid& Grid() { return m_grid; }
  // The symbol clicked last, in code page 936 (empty when none).
  const std::string& ChosenSymbol() const { return m_chosen; }
  // The client rectangle of the grid (the dialog less the button row).
  QRect GridClient() const;
  QDialogButtonBox* Buttons() const { return m_buttons; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CSymbolGrid m_grid{false};
  std::string m_chosen;
  QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace pellon
