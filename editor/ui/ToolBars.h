#pragma once
// The editor's two tool bars below the menu bar:
//   CMainBar: file, clipboard, undo, insert and zoom (chart-type picker 204, zoom box 135);
//   CFormatBar: font name 132, font size 133, character and paragraph formatting.
// Both are CFlatToolBars. Every button sends its command id through the sink (kMsgCommand); the boxes send
// kCbnSelChange (and the zoom box kCbnSelEndOk) with their id; the chart-type picker sends 204 (0, type).
// OnUpdateCmdUI asks the view for each button's enabled and checked state.
//
// The view connects the bars like this:
//   mainBar.Create(parent, sink); formatBar.Create(parent, sink);
//   mainBar.OnUpdateCmdUI(query); formatBar.OnUpdateCmdUI(query);   // at idle time
//   on command 2953 / 2954 (the frame): mainBar.OpenTableSizePopup(viewSink) / mainBar.OpenSymbolPopup(viewSink)
//   on 132: formatBar.FontNameBox()->currentText(); on 133: formatBar.FontSizeBox()->SelectedSizeCode();
//   on 135: CMainBar::ZoomOfEntry(mainBar.ZoomBox()->currentIndex()).

#include <QAction>
#include <QFont>
#include <QToolBar>
#include <map>
#include <memory>
#include <vector>

#include "editor/ui/UiMessages.h"

namespace pellon {

class CBitmapPickerButton;
class CFlatComboBox;
class CFontNameComboBox;
class CFontSizeComboBox;
class CSymbolPopup;
class CTableSizePopup;

// One button of a bar's resource: id 0 is a separator; placeholder > 0 is the width of an embedded control.
struct ToolButtonDef {
  int id;
  const char* hint;  // string-table text: status-bar text, a line break, the tooltip
  int placeholder = 0;
};

class CFlatToolBar : public QToolBar {
 public:
  explicit CFlatToolBar(QWidget* parent = nullptr);
  // Builds the buttons of a resource; the embedded controls' places are left to the caller.
  void LoadButtons(const std::vector<ToolButtonDef>& buttons, UiMessageSink sink);
  // The command-update pass: enabled and checked states from the view. True when any button changed.
  bool OnUpdateCmdUI(const CmdUiQuery& query);
  QAction* ActionOf(int id) const;
  // The tool button that shows a command (null for the embedded controls).
  QWidget* ButtonOf(int id) const;
  // The button's rectangle in screen coordinates.
  QRect ButtonRectGlobal(int id) const;
  std::vector<int> ButtonIds() const;  // in order, 0 for separators

 protected:
  // Puts an embedded control in place of a button.
  void EmbedControl(int id, QWidget* control, int width);
  UiMessageSink m_sink;

 private:
  std::vector<int> m_ids;
  std::map<int, QAction*> m_actions;
};

class CMainBar : public CFlatToolBar {
 public:
  static constexpr int kChartPickerId = 204;
  static constexpr int kZoomId = 135;
  static constexpr int kInsertTableId = 2953;
  static constexpr int kInsertSymbolId = 2954;

  // The zoom entries: 0 to 7 a percentage, 8 page width, 9 whole page, 10 two pages.
  enum class ZoomKind { Percent, PageWidth, WholePage, TwoPages, None };
  struct Zoom {
    ZoomKind kind = ZoomKind::None;
    int percent = 0;
  };

  explicit CMainBar(QWidget* parent = nullptr);
  ~CMainBar() override;
  // 1 on success, 0 when an embedded control could not be made.
  int Create(UiMessageSink sink);

  CBitmapPickerButton* ChartPicker() const { return m_chartPicker; }
  CFlatComboBox* ZoomBox() const { return m_zoomBox; }
  static const std::vector<ToolButtonDef>& Buttons();
  static Zoom ZoomOfEntry(int entry);
  // Shows the view's zoom: a listed percentage or fit selects its entry, any other is written as "n%".
  void ShowZoom(const Zoom& zoom);

  // What the frame does on commands 2953 and 2954: a new picker at the button's left-bottom corner (the
  // earlier one of its kind deleted, the other kind hidden), reporting to the view.
  CTableSizePopup* OpenTableSizePopup(UiMessageSink viewTarget);
  CSymbolPopup* OpenSymbolPopup(UiMessageSink viewTarget);
  CTableSizePopup* TableSizePopup() const { return m_tableSize.get(); }
  CSymbolPopup* SymbolPopup() const { return m_symbols.get(); }

 private:
  CBitmapPickerButton* m_chartPicker = nullptr;
  CFlatComboBox* m_zoomBox = nullptr;
  QFont m_boxFont;
  std::unique_ptr<CTableSizePopup> m_tableSize;
  std::unique_ptr<CSymbolPopup> m_symbols;
};

class CFormatBar : public CFlatToolBar {
 public:
  explicit CFormatBar(QWidget* parent = nullptr);
  // 1 on success.
  int Create(UiMessageSink sink);
  CFontNameComboBox* FontNameBox() const { return m_fontName; }
  CFontSizeComboBox* FontSizeBox() const { return m_fontSize; }
  static const std::vector<ToolButtonDef>& Buttons();
  // Shows the selection's font: the name when listed, and its size code.
  void ShowFont(const QString& name, int sizeCode);

 private:
  CFontNameComboBox* m_fontName = nullptr;
  CFontSizeComboBox* m_fontSize = nullptr;
  QFont m_boxFont;
};

// The font of the bars' boxes: 宋体, 12 pixels, normal weight.
QFont BarBoxFont();

}  // namespace pellon
