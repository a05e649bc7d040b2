#pragma once
// The find and replace dialogs over the current work form (CFindDlg 287 "查找", CReplaceDlg 289 "替换") and the
// revision review dialog (CEmendDlg 439 "接受或拒绝修订").
//
// Find and replace search the body text through the view's text tool, or, in frame mode ("&T.在表格里查找" /
// "&T.在表格里替换"), the text frames and tables of the work form one after another, starting at the object that
// was current when the dialog opened. The buttons are public operations so that the view's commands and tests
// can press them; DoModal shows the dialog on a screen.

#include <string>

class QWidget;

class QDialog;
class QWidget;

namespace pellon {

class CBasicObj;
class CTableView;

class CFindDlg {
 public:
  static constexpr int kFindId = 287;
  static constexpr int kReplaceId = 289;
  // startObject: the current text frame or table, or null.
  CFindDlg(CTableView* view, CBasicObj* startObject, int templateId = kFindId);
  virtual ~CFindDlg() = default;
  CFindDlg(const CFindDlg&) = delete;
  CFindDlg& operator=(const CFindDlg&) = delete;
  // Runs the dialog modally on a screen; without one nothing is shown. Answers 2 (closed).
  int DoModal(QWidget* parent = nullptr);

  // "&F.查找下一个": true when a match was found (else "找不到字符串"…"!" was shown).
  bool OnFindNext();
  // "&R.替换" and "&A.全部替换" (replace dialog).
  void OnReplace();
  void OnReplaceAll();
  // The frame-mode check: toggles frame mode; the search order is enabled exactly while it is on.
  void ToggleFrameMode() { m_frameMode = m_frameMode != 0 ? 0 : 1; }
  bool SearchOrderEnabled() const { return m_frameMode != 0; }

  int m_searchOrder = 1;  // 1 "按行", 0 "按列": stored, not used by the searches
  int m_searchRange = 1;  // 1 "值", 0 "公式": never shown
  std::string m_findText;
  int m_matchCase = 0;
  int m_wholeWord = 0;  // never shown
  int m_frameMode = 0;
  std::string m_replaceText;  // the replace dialog's "&E.替换为:"
  CBasicObj* CurrentObject() const { return m_current; }

 protected:
  bool IsReplaceDialog() const { return m_templateId == kReplaceId; }

 private:
  bool FindInBody();
  bool FindInFrames();
  bool SearchObject(CBasicObj* object);
  bool ReplaceInCurrent();
  // One press of "&R.替换": true when a match was replaced.
  bool ReplaceStep();
  int ObjectCount() const;
  CBasicObj* FirstObject() const;
  CBasicObj* NextObject(CBasicObj* object) const;
  void NotFound() const;

  CTableView* m_view;
  CBasicObj* m_start;
  int m_templateId;
  CBasicObj* m_current;
  bool m_quiet = false;  // while "全部替换" runs: a round's miss shows no message
};

class CReplaceDlg : public CFindDlg {
 public:
  CReplaceDlg(CTableView* view, CBasicObj* startObject) : CFindDlg(view, startObject, kReplaceId) {}
};

// The modeless revision dialog: one per view, kept by the caller while open. The buttons forward to the view's
// text tool and undo manager.
// The modeless window "接受或拒绝修订" (439): its buttons step through the revisions and accept or refuse them;
// "关闭" (and Esc) closes it and the view forgets it.
class CEmendDlg {
 public:
  static constexpr int kId = 439;
  explicit CEmendDlg(CTableView* view) : m_view(view) {}
  ~CEmendDlg();
  CEmendDlg(const CEmendDlg&) = delete;
  CEmendDlg& operator=(const CEmendDlg&) = delete;
  // Makes the window on first use and shows it.
  void Show(QWidget* parent = nullptr);
  QDialog* Window() const { return m_window; }
  void OnPrevious();
  void OnNext();
  void OnAccept();
  void OnAcceptAll();
  void OnRefuse();
  void OnRefuseAll();
  void OnUndo();
  std::string m_status;  // emptied when the dialog opens

 private:
  CTableView* m_view;
  QDialog* m_window = nullptr;
};

}  // namespace pellon
