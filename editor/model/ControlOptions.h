#pragma once
// CControlOptions: the options of the document-editor control and the events it passes on to its host, as far as
// the document and its objects read and raise them. The control (CPellonOCX2Ctrl) derives from it and the view
// hands it down (CEditView::GetOcxCtrl); without a control the defaults below apply.

#include <cstdint>
#include <string>

#include "editor/model/ControlEvents.h"

namespace pellon {

class CControlOptions {
 public:
  CControlOptions() = default;
  virtual ~CControlOptions() = default;

  // The run state (automation method SetRunState): objects show no handles and do not move with the mouse.
  bool GetRunState() const { return m_runState; }
  void SetRunState(bool runState) { m_runState = runState; }

  // ShowAlias: empty named text objects show their field name, table cells their object name.
  bool GetShowAlias() const { return m_showAlias; }
  void ShowAlias(bool show) { m_showAlias = show; }

  // The show-table-menu switch (SetShowTableMenu): tables add their own entries to the context menu; when it is
  // off, a selected table shows no context menu at all.
  bool IsShowTableMenu() const { return m_showTableMenu; }
  void SetShowTableMenu(bool show) { m_showTableMenu = show; }

  // bAutoIncreTextFrameHeight: text frames grow with their text.
  bool m_bAutoIncreTextFrameHeight = false;

  // The default first-line indent of new paragraphs: 2 at start; above 10 is stored as 10, negative values
  // (an indent in 0.1 mm) unchanged.
  short GetDefaultIndent() const { return m_defaultIndent; }
  void SetDefaultIndent(short indent) { m_defaultIndent = indent > 10 ? 10 : indent; }

  bool GetReplaceAfterBlank() const { return m_replaceAfterBlank; }
  void SetReplaceAfterBlank(bool replace) { m_replaceAfterBlank = replace; }

  // History-use mode: resets the default indent to 0 and turns the blank replacement on.
  void SetUseInHis(bool use) {
    m_useInHis = use;
    m_defaultIndent = 0;
    m_replaceAfterBlank = true;
  }
  bool GetUseInHis() const { return m_useInHis; }

  // ShowMenderRemind: the revision searches ask before wrapping around.
  bool m_showMenderRemind = true;

  // The stop-compute flag (StopComputeFormula): while it is exactly 1, a changed cell value recomputes no formula
  // of the tables.
  int m_stopComputeFormula = 0;
  bool IsFormulaComputeStopped() const { return m_stopComputeFormula == 1; }

  // The transparent colour given to seal emblem pictures (SetTransparenceColor with no object name): white at start.
  std::uint32_t m_defaultTransparentColor = 0xFFFFFF;

  // ---- events to the host (the control shell passes them on through its event interface) ----
  // The web-function event: the host may rewrite the output text, which is the answer (unchanged by default).
  virtual std::string FireWebFunction(const std::string& name, const std::string& input, const std::string& output) {
    (void)name;
    (void)input;
    return output;
  }
  // EventClickMacro: a plain macro run was clicked.
  virtual void FireClickMacro(const std::string& macro) { (void)macro; }
  // The table cell events (texts in the editor's code page): EventBeforeClickCell (14), EventAfterClickCell (26),
  // EventBeforeCellEdit (12) and EventAfterCellEdit (11) with the cell's variable and its text; EventDblClickCell
  // (20) with the variable alone (the value is not passed).
  virtual void FireCellEvent(int eventId, const std::string& cellVar, const std::string& value) {
    (void)eventId;
    (void)cellVar;
    (void)value;
  }
  // EventBeforeClickCheckRadioCell (23) and EventAfterClickCheckRadioCell (24).
  virtual void FireCheckRadioCellEvent(int eventId, const std::string& tableName, const std::string& cellVar,
                                       const std::string& group, const std::string& value, int row, int column) {
    (void)eventId;
    (void)tableName;
    (void)cellVar;
    (void)group;
    (void)value;
    (void)row;
    (void)column;
  }
  // EventUpdateDBValue: the host is asked for the value of a bound field or cell variable (code-page texts); the
  // value handed in is what the host sees first, the answer is what it left there.
  virtual std::string FireUpdateDBValue(const std::string& name, const std::string& value) {
    (void)name;
    return value;
  }
  // The time a new revision record is stamped with (an OLE date): the local time unless the control takes
  // revision times from its host's server.
  // The editor's own print and preview commands (menus, tool bar, document buttons) take the path of the host's
  // print methods: the print options first when the host asks for them, then the print dialog or the preview.
  // Without a control the frame opens the preview itself and cannot print.
  virtual void PrintFromCommand() {}
  virtual bool PreviewFromCommand() { return false; }
  virtual double GetRevisionTime();

 private:
  bool m_runState = false;
  bool m_showTableMenu = true;
  bool m_showAlias = false;
  short m_defaultIndent = 2;
  bool m_replaceAfterBlank = false;
  bool m_useInHis = false;
};

}  // namespace pellon
