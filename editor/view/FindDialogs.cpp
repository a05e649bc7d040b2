/*
 * Searches and replaces text either in the body, through the view's text tool, or in the text
 * frames and tables of the current form, and runs the window for accepting or refusing revisions.
 * In frame mode m_current marks the object being searched and moves on through the pages, wrapping
 * at the end. Replacing works on the selection that a search leaves behind, so each replacement
 * step is a search, a comparison of the selection with the find text, and another search. The
 * revision window hands its commands to the text tool or the undo manager.
 */
#include "editor/view/FindDialogs.h"

#include <QLabel>

#include <QGridLayout>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TablePropertySheets.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "editor/ui/PageControls.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Upper limit for the rounds of one replace-all in frame mode; a round is one ReplaceStep.
constexpr int kMaxReplaceRounds = 100;

// Names the same two kinds of object that SearchObject and ReplaceInCurrent handle, so a new
// searchable kind has to be added in all three. Null gives false.
bool IsSearchable(const CBasicObj* object) {
  return dynamic_cast<const CTextFrame*>(object) != nullptr || dynamic_cast<const CTableFrame*>(object) != nullptr;
}

}  // namespace

CFindDlg::CFindDlg(CTableView* view, CBasicObj* startObject, int templateId)
    : m_view(view), m_start(startObject), m_templateId(templateId), m_current(startObject) {}

// OnReplaceAll sets m_quiet during its rounds, where a miss is an ordinary step and not worth a
// message box.
void CFindDlg::NotFound() const {
  if (m_quiet) return;
  platform::ShowMessage(QStringLiteral("找不到字符串\"%1\"!").arg(Q(m_findText)));
}

// Pages that are null or empty are skipped; the result is null when there is no view, no form or
// no object at all.
CBasicObj* CFindDlg::FirstObject() const {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return nullptr;
  for (int p = 0; p < form->GetPageCount(); ++p) {
    CTablePage* page = form->GetPage(p);
    if (page != nullptr && !page->Objects().empty()) return page->Objects().front();
  }
  return nullptr;
}

// The flag passed carries over from page to page, so after the last object of one page comes the
// first object of the next page that has any. A form with a single object returns that object
// again, and an object that is not found also leads to the first one.
CBasicObj* CFindDlg::NextObject(CBasicObj* object) const {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return nullptr;
  bool passed = false;
  for (int p = 0; p < form->GetPageCount(); ++p) {
    CTablePage* page = form->GetPage(p);
    if (page == nullptr) continue;
    for (CBasicObj* candidate : page->Objects()) {
      if (passed) return candidate;
      passed = candidate == object;
    }
  }
  return FirstObject();  // after the last object the search goes back to the first
}

bool CFindDlg::SearchObject(CBasicObj* object) {
  if (auto* table = dynamic_cast<CTableFrame*>(object)) return FindInTable(*table, m_view, m_findText, m_matchCase != 0);
  if (auto* frame = dynamic_cast<CTextFrame*>(object)) return frame->FindText(m_view, m_findText, m_matchCase != 0, true);
  return false;
}

bool CFindDlg::FindInBody() {
  CTextTool* tool = TextToolOf(m_view);
  if (tool == nullptr) return false;
  // The object selection is dropped and the text tool made current before the search runs in the
  // body.
  m_view->SelectObj(nullptr, false);
  m_view->UseTextTool();
  if (tool->FindNext(m_view, m_findText, m_matchCase != 0)) return true;
  NotFound();
  return false;
}

// One call searches the current object and, after a miss there, just one more. m_current stays on
// that second object even when it has no hit, so repeated calls walk through the whole form.
bool CFindDlg::FindInFrames() {
  if (m_current == nullptr) {
    m_current = FirstObject();
    if (m_current == nullptr) {
      NotFound();
      return false;
    }
    m_view->SelectObj(m_current, false);
    m_view->EnsureVisible(m_current);
  }
  if (SearchObject(m_current)) return true;
  m_view->InvalidateObj(m_current, false);
  m_current = NextObject(m_current);
  if (m_current != nullptr) {
    m_view->SelectObj(m_current, false);
    if (SearchObject(m_current)) return true;
  }
  NotFound();
  return false;
}

bool CFindDlg::OnFindNext() {
  if (m_findText.empty() || m_view == nullptr) return false;
  return m_frameMode != 0 ? FindInFrames() : FindInBody();
}

// Replaces whatever is selected without comparing it; ReplaceStep checks beforehand that the
// selection is the match.
bool CFindDlg::ReplaceInCurrent() {
  if (auto* table = dynamic_cast<CTableFrame*>(m_current)) return ReplaceInTable(*table, m_view, m_replaceText);
  if (auto* frame = dynamic_cast<CTextFrame*>(m_current)) return frame->ReplaceSelText(m_view, m_replaceText);
  return false;
}

namespace {

// An inactive text or one without a selection gives an empty string, which ReplaceStep does not
// accept as a match.
std::string SelectionOf(const CTextObj* text) {
  if (text == nullptr || !text->IsActive() || !text->HasTextSel()) return {};
  TextPos start, end;
  text->GetSelRange(start, end, true);
  return text->GetRangeText(start, end);
}

// In a table the selection is looked for in the current cell only. A null object fails both casts
// and gives an empty string.
std::string SelectedTextOf(CBasicObj* object) {
  if (auto* table = dynamic_cast<CTableFrame*>(object)) return SelectionOf(table->GetCurCell());
  return SelectionOf(dynamic_cast<CTextFrame*>(object));
}

}  // namespace

void CFindDlg::OnReplace() { ReplaceStep(); }

// Returns true only for a replacement made in frame mode, which OnReplaceAll uses to count idle
// rounds; in body mode the text tool does the work and the result is false.
bool CFindDlg::ReplaceStep() {
  if (m_findText.empty() || m_view == nullptr) return false;
  if (m_frameMode == 0) {
    if (CTextTool* tool = TextToolOf(m_view)) tool->ReplaceNext(m_view, m_findText, m_replaceText, m_matchCase != 0, false);
    return false;
  }
  // The selection is the match when it is the find text, in any letter case without "区分大小写".
  const auto isMatch = [this](const std::string& selected) {
    if (selected.empty()) return false;
    return m_matchCase != 0 ? selected == m_findText : platform::CompareNoCase(selected, m_findText) == 0;
  };
  if (m_current == nullptr || !IsSearchable(m_current)) FindInFrames();
  // Searches only if the selection is not yet a match. A hit selected by the line above or by an
  // earlier step is thus replaced and not passed over.
  if (!isMatch(SelectedTextOf(m_current))) FindInFrames();
  bool replaced = false;
  // m_current is tested again because the searches above leave it null when the form has no
  // objects.
  if (m_current != nullptr && isMatch(SelectedTextOf(m_current))) replaced = ReplaceInCurrent();
  // Moves on to the next hit, so that another press of the button finds it selected and replaces
  // it at once.
  FindInFrames();
  return replaced;
}

int CFindDlg::ObjectCount() const {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  int count = 0;
  for (int p = 0; form != nullptr && p < form->GetPageCount(); ++p) {
    if (const CTablePage* page = form->GetPage(p)) count += static_cast<int>(page->Objects().size());
  }
  return count;
}

void CFindDlg::OnReplaceAll() {
  if (m_findText.empty() || m_view == nullptr) return;
  if (m_frameMode == 0) {
    if (CTextTool* tool = TextToolOf(m_view)) tool->ReplaceAll(m_view, m_findText, m_replaceText, m_matchCase != 0, true);
    return;
  }
  CBasicObj* begin = m_start != nullptr ? m_start : FirstObject();
  // A round that replaces nothing steps on to the next object; once more such rounds ran than there are objects,
  // every object was searched without a hit (a table searched to its end stays active, so the search may never
  // come back to an inactive start). The misses of the rounds are not reported one by one.
  const int objects = ObjectCount();
  int idleRounds = 0;
  m_quiet = true;
  for (int round = 0; round < kMaxReplaceRounds; ++round) {
    // With 3 objects the fourth idle round in a row ends the loop, while any replacement sets the
    // count back to 0.
    idleRounds = ReplaceStep() ? 0 : idleRounds + 1;
    if (m_current == nullptr || (m_current == begin && !m_current->IsActive()) || idleRounds > objects) {
      // Reset before leaving, as a later single search must report its misses again.
      m_quiet = false;
      platform::ShowMessage(QStringLiteral("替换完毕!"));
      return;
    }
  }
  m_quiet = false;
}

int CFindDlg::DoModal(QWidget* parent) {
  // Without a GUI application, or on the offscreen platform, nobody could close the dialog and
  // exec() would block, so the call returns at once with the same 2 as after a normal close.
  if (QGuiApplication::instance() == nullptr || QGuiApplication::platformName() == QStringLiteral("offscreen")) return 2;
  // The dialog lives on the stack and exec() blocks until it closes, so the widgets captured by
  // the lambdas below exist for as long as a click can reach them.
  QDialog dialog(parent);
  dialog.setWindowTitle(IsReplaceDialog() ? QStringLiteral("替换") : QStringLiteral("查找"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* find = new QLineEdit(Q(m_findText), &dialog);
  form->addRow(QStringLiteral("&N.查找内容:"), find);
  auto* replace = new QLineEdit(Q(m_replaceText), &dialog);
  if (IsReplaceDialog()) form->addRow(QStringLiteral("&E.替换为:"), replace);
  auto* order = new QComboBox(&dialog);
  order->addItems({QStringLiteral("按行"), QStringLiteral("按列")});
  order->setEnabled(SearchOrderEnabled());
  form->addRow(QStringLiteral("&S.搜索方式:"), order);
  auto* matchCase = new QCheckBox(QStringLiteral("&C.区分大小写"), &dialog);
  auto* frames = new QCheckBox(IsReplaceDialog() ? QStringLiteral("&T.在表格里替换") : QStringLiteral("&T.在表格里查找"), &dialog);
  form->addRow(matchCase);
  form->addRow(frames);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* next = new QPushButton(QStringLiteral("&F.查找下一个"), &dialog);
  buttons->addWidget(next);
  // Runs before each command so that it works with what the fields hold at that moment. The order
  // is stored inverted: index 0, "按行", becomes 1 and index 1 becomes 0.
  auto read = [=, this] {
    m_findText = A(find->text());
    m_replaceText = A(replace->text());
    m_matchCase = matchCase->isChecked() ? 1 : 0;
    m_searchOrder = order->currentIndex() == 0 ? 1 : 0;
  };
  QObject::connect(next, &QPushButton::clicked, &dialog, [=, this] { read(); OnFindNext(); });
  if (IsReplaceDialog()) {
    auto* one = new QPushButton(QStringLiteral("&R.替换"), &dialog);
    auto* all = new QPushButton(QStringLiteral("&A.全部替换"), &dialog);
    buttons->addWidget(one);
    buttons->addWidget(all);
    QObject::connect(one, &QPushButton::clicked, &dialog, [=, this] { read(); OnReplace(); });
    QObject::connect(all, &QPushButton::clicked, &dialog, [=, this] { read(); OnReplaceAll(); });
  }
  auto* close = new QPushButton(QStringLiteral("关闭"), &dialog);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  QObject::connect(frames, &QCheckBox::toggled, &dialog, [=, this] {
    ToggleFrameMode();
    order->setEnabled(SearchOrderEnabled());
  });
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.exec();
  return 2;
}

// The buttons' handlers capture this object, so the window must not outlive it.
CEmendDlg::~CEmendDlg() { delete m_window; }

// The window is built on the first call only; later calls show the same one again and ignore
// parent.
void CEmendDlg::Show(QWidget* parent) {
  if (m_window == nullptr) {
    m_window = new QDialog(parent);
    m_window->setObjectName(QStringLiteral("revisionReview"));
    m_window->setWindowTitle(QStringLiteral("接受或拒绝修订"));
    m_window->setModal(false);
    auto* layout = new QVBoxLayout(m_window);
    m_status.clear();
    auto* status = new QLabel(QString(), m_window);
    status->setObjectName(QStringLiteral("status"));
    layout->addWidget(status);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    struct Button {
      const char* name;
      const char16_t* text;
      void (CEmendDlg::*run)();
    };
    const Button buttons[] = {
        {"previous", u"<- 查找(&I)", &CEmendDlg::OnPrevious}, {"next", u"-> 查找(&F)", &CEmendDlg::OnNext},
        {"accept", u"接受(&A)", &CEmendDlg::OnAccept},        {"acceptAll", u"全部接受(&C)", &CEmendDlg::OnAcceptAll},
        {"refuse", u"拒绝(&R)", &CEmendDlg::OnRefuse},        {"refuseAll", u"全部拒绝(&J)", &CEmendDlg::OnRefuseAll},
        {"undo", u"撤消(&U)", &CEmendDlg::OnUndo},
    };
    int at = 0;
    for (const Button& b : buttons) {
      auto* button = new QPushButton(QString::fromUtf16(b.text), m_window);
      button->setObjectName(QString::fromLatin1(b.name));
      // Push buttons in a dialog are auto-default, so without this Enter could trigger a command
      // such as accepting a revision.
      button->setAutoDefault(false);
      // Fills two columns row by row: the seventh button, "undo", has at = 6 and goes to row 3,
      // column 0, which leaves column 1 of that row for the close button.
      grid->addWidget(button, at / 2, at % 2);
      // run is captured by value because b refers to the local array, which is gone by the time a
      // button is clicked.
      QObject::connect(button, &QPushButton::clicked, m_window, [this, run = b.run] {
        (this->*run)();
        if (m_view != nullptr) m_view->InvalidateWindowRect(m_view->GetClientRectPixels(), false);
      });
      ++at;
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), m_window);
    close->setObjectName(QStringLiteral("close"));
    grid->addWidget(close, at / 2, at % 2);
    QObject::connect(close, &QPushButton::clicked, m_window, &QDialog::reject);
    // Closing (the button or Esc) hides the window; the view's command shows it again.
    m_status.clear();
  }
  m_window->show();
  // show() does not bring an already visible window forward, so raise() puts it on top.
  m_window->raise();
}

// Like the handlers down to OnRefuseAll, this asks for the text tool anew at each click and does
// nothing when there is none.
void CEmendDlg::OnPrevious() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->FindRevision(m_view);
}
void CEmendDlg::OnNext() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->FindNextRevision(m_view);
}
void CEmendDlg::OnAccept() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->AcceptEmend(m_view);
}
void CEmendDlg::OnAcceptAll() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->AcceptAllEmend(m_view);
}
void CEmendDlg::OnRefuse() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->RefuseEmend(m_view);
}
void CEmendDlg::OnRefuseAll() {
  if (CTextTool* tool = TextToolOf(m_view)) tool->RefuseAllEmend(m_view);
}
// Goes straight to the view's undo manager and so works without a text tool.
void CEmendDlg::OnUndo() {
  if (m_view != nullptr) m_view->UndoManager().Undo();
}

}  // namespace pellon
