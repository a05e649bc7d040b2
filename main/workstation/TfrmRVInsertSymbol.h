#pragma once
// "符号": the symbol picker. A click on a cell shows its character in the preview label; "确定" closes with
// SymbolChosen set, and the caller inserts the preview's text at its editor's caret.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velmora {

class TfrmRVInsertSymbol : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRVInsertSymbol(QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QTableWidget* SymbolGrid = nullptr;   // "符号(&S)"
  QTableWidget* NumberGrid = nullptr;   // "数字"
  QTableWidget* GreekGrid = nullptr;    // "希腊字符"
  QLabel* LabelShow = nullptr;
  QPushButton* Button1 = nullptr;  // "确定"
  QPushButton* Button2 = nullptr;  // "取消"
  bool SymbolChosen = false;

  // The rows of a grid's cells, each row's cells separated by blanks; a blank cell holds two blanks.
  static const QStringList& SymbolRows();
  static const QStringList& NumberRows();
  static const QStringList& GreekRows();

  void GridClick(QTableWidget* grid, int row, int column);
  void Button1Click();
  void Button2Click();
};

// Shows the picker modally; when a symbol was chosen, returns the text to insert (the preview's text), else
// an empty text.
QString PickSymbol(QWidget* parent);

}  // namespace velmora
