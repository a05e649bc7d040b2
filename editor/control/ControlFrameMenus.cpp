// The frame's context menus: the standard menu of the editing view (by what is selected) and the host's own
// menu, whose choices are reported to the host.

#include <QAction>
#include <QMenu>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/drawing/GroupObj.h"
#include "editor/model/BasicObj.h"
#include "editor/model/CustomMenu.h"
#include "editor/tables/TableContextMenu.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// One command of a menu: the id that GetCommandState and OnCommand are asked with, and the
// caption. The tables below are arrays of it, and their order is the order shown.
// BuildStandardMenu cuts some of them by position, so an entry added or moved there also changes
// the counts and offsets used in that method.
struct MenuEntry {
  int id;
  const char16_t* text;
};

// The align submenu (295), the stacking submenu (296) and the page submenu (226).
constexpr MenuEntry kAlignItems[] = {
    {CTableView::kCmdAlignLeft, u"左对齐(&L)"},     {CTableView::kCmdAlignRight, u"右对齐(&R)"},
    {CTableView::kCmdAlignTop, u"顶对齐(&T)"},      {CTableView::kCmdAlignBottom, u"底对齐(&B)"},
    {CTableView::kCmdCenterHorz, u"水平居中(&C)"},  {CTableView::kCmdCenterVert, u"垂直居中(&M)"},
    {CTableView::kCmdSpaceAcross, u"水平间距相等(&H)"}, {CTableView::kCmdSpaceDown, u"垂直间距相等(&V)"},
    {CTableView::kCmdSameWidth, u"宽度一致(&W)"},   {CTableView::kCmdSameHeight, u"高度一致(&H)"},
    {CTableView::kCmdSameSize, u"大小一致(&S)"},
};
constexpr MenuEntry kOrderItems[] = {
    {CTableView::kCmdToFront, u"置于顶层(&T)"}, {CTableView::kCmdToBack, u"置于底层(&K)"},
    {CTableView::kCmdForward, u"上移一层(&F)"}, {CTableView::kCmdBackward, u"下移一层(&B)"},
};
constexpr MenuEntry kPageItems[] = {
    {CTableView::kCmdPageAfter, u"在当前页后面插入新的一页"}, {CTableView::kCmdPageBefore, u"在当前页前面插入新的一页"},
    {CTableView::kCmdCopyPage, u"复制当前页(&C)"},           {CTableView::kCmdPastePage, u"粘贴页(&P)"},
    {CTableView::kCmdDeletePage, u"删除当前页(&D)"},
};
// The text-flow submenu (399), the wrapping submenu (400) and the character-decoration submenu (303).
constexpr MenuEntry kFollowItems[] = {
    {CTableView::kCmdFollowText, u"对象跟随文字"}, {CTableView::kCmdUnfollowText, u"取消对象跟随"},
};
// The first six entries take consecutive ids counted from kCmdWrapFirst, and the last two have ids
// of their own. BuildStandardMenu puts a separator between the two groups by the split 6 + 2.
constexpr MenuEntry kWrapItems[] = {
    {CTableView::kCmdWrapFirst, u"取消绕排"},     {CTableView::kCmdWrapFirst + 1, u"两边绕排"},
    {CTableView::kCmdWrapFirst + 2, u"两边不绕排"}, {CTableView::kCmdWrapFirst + 3, u"一边绕排"},
    {CTableView::kCmdWrapFirst + 4, u"左边绕排"},   {CTableView::kCmdWrapFirst + 5, u"右边绕排"},
    {CTableView::kCmdFloatAbove, u"浮于文字上方"},  {CTableView::kCmdFloatBelow, u"衬于文字下方"},
};
// Four character commands, then five paragraph alignments. addDecoration in BuildStandardMenu
// relies on this split of 4 + 5 for its separator.
constexpr MenuEntry kDecorationItems[] = {
    {CTableView::kCmdBold, u"加粗(&B)"},           {CTableView::kCmdItalic, u"倾斜(&I)"},
    {CTableView::kCmdUnderline, u"下划线(&U)"},    {CTableView::kCmdTextColour, u"文字颜色(&C)"},
    {CTableView::kCmdAlignParaLeft, u"左对齐(&L)"}, {CTableView::kCmdAlignParaCenter, u"居中(&M)"},
    {CTableView::kCmdAlignParaRight, u"右对齐(&R)"}, {CTableView::kCmdAlignParaJustify, u"匀齐(&J)"},
    {CTableView::kCmdAlignParaFull, u"全匀齐(&F)"},
};
constexpr MenuEntry kEffectItems[] = {
    {CTableView::kCmdEffectFirst, u"阴影(&A)"},     {CTableView::kCmdEffectFirst + 1, u"立体(&B)"},
    {CTableView::kCmdEffectFirst + 2, u"空心(&C)"}, {CTableView::kCmdEffectFirst + 3, u"阳文1(&D)"},
    {CTableView::kCmdEffectFirst + 4, u"阳文2(&E)"}, {CTableView::kCmdEffectFirst + 5, u"阴文1(&F)"},
    {CTableView::kCmdEffectFirst + 6, u"阴文2(&G)"},
};

// The auto-instruction command (its dialog is not offered yet: the item stays disabled).
constexpr int kCmdAutoInstruction = 33059;
// The property sheet of the first selected object.
constexpr int kCmdObjectProperties = 33158;

// True for an object whose parent is a sentence, so that it is placed by the text.
// BuildStandardMenu leaves out alignment, stacking and wrapping for it. A null object gives false.
bool RidesInText(const CBasicObj* object) {
  return object != nullptr && dynamic_cast<const CSentence*>(object->GetParent()) != nullptr;
}

}  // namespace

// Adds one item whose enabled and checked marks come from the view's state for the id. The state
// is read once, while the menu is built, so a menu that is kept does not follow later changes. The
// returned action belongs to the menu.
QAction* COFrame::AddMenuCommand(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  // The id travels in the action's data; the handler connected in ShowContextMenu reads it back
  // and passes it to OnMenuCommand.
  action->setData(id);
  const CTableView::CommandState state = GetCommandState(id);
  action->setEnabled(state.enabled);
  // An item is checkable just while its command is on, so commands that are off show no empty
  // check box. This goes before setChecked, because a QAction has to be checkable to show a check
  // mark.
  action->setCheckable(state.checked);
  action->setChecked(state.checked);
  return action;
}

// `entries` must point at MenuEntry values, since the cast takes that for granted, and `count` may
// not run past the array's end. The pointer may start inside an array: kWrapItems + 6 with a count
// of 2 adds the two floating commands.
void COFrame::AddMenuEntries(QMenu* menu, const void* entries, int count) {
  const auto* list = static_cast<const MenuEntry*>(entries);
  for (int i = 0; i < count; ++i) AddMenuCommand(menu, list[i].id, QString::fromUtf16(list[i].text));
}

// Builds one of three menus by the number of selected objects: one, several or none. A null result
// means that no menu is to be shown.
std::unique_ptr<QMenu> COFrame::BuildStandardMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const CObArray& selection = m_view->Selection();
  CBasicObj* first = m_view->GetFirstSelObj();
  // With nothing selected `first` may be null; dynamic_cast then gives null and the flag is false.
  const bool firstIsTable = dynamic_cast<CTableFrame*>(first) != nullptr;
  // The character decoration popup (menu 303).
  auto addDecoration = [this](QMenu* to) {
    QMenu* decoration = to->addMenu(QStringLiteral("修饰(&S)"));
    AddMenuEntries(decoration, kDecorationItems, 4);
    decoration->addSeparator();
    AddMenuEntries(decoration, kDecorationItems + 4, 5);
    decoration->addSeparator();
    AddMenuEntries(decoration->addMenu(QStringLiteral("其它修饰(&O)")), kEffectItems, std::size(kEffectItems));
  };
  // A table can have its menu switched off for the view. This holds also when the table is the
  // first of several selected objects, as the test comes before the count is looked at.
  if (firstIsTable && !IsTableMenuShown(m_view.get())) return nullptr;
  if (selection.size() == 1) {
    // An object being edited keeps just the items it appends itself, because the commands below
    // place or stack it as a whole.
    const bool editing = first->IsActive();
    if (!editing) {
      menu->addSeparator();
      if (!RidesInText(first)) {
        AddMenuEntries(menu->addMenu(QStringLiteral("对齐(&A)")), kAlignItems, std::size(kAlignItems));
        AddMenuEntries(menu->addMenu(QStringLiteral("叠放次序(&R)")), kOrderItems, std::size(kOrderItems));
      }
      // Offered to objects riding in text as well, since this submenu holds the command that ends
      // the riding. The same test is therefore made twice, before and after it, to keep the
      // submenus in order.
      AddMenuEntries(menu->addMenu(QStringLiteral("对象随文(&L)")), kFollowItems, std::size(kFollowItems));
      if (!RidesInText(first)) {
        QMenu* wrap = menu->addMenu(QStringLiteral("文字绕排(&N)"));
        AddMenuEntries(wrap, kWrapItems, 6);
        wrap->addSeparator();
        AddMenuEntries(wrap, kWrapItems + 6, 2);
      }
      if (dynamic_cast<CGroupObj*>(first) != nullptr)
        AddMenuCommand(menu.get(), CTableView::kCmdUngroup, QStringLiteral("取消组合(&G)"));
    }
    // The object's own items come after the general ones, whether it is being edited or not.
    first->AppendContextMenu(m_view.get(), menu.get());
    // A text object being edited offers the decoration of its text as the body text does.
    if (editing && dynamic_cast<CTextObj*>(first) != nullptr) addDecoration(menu.get());
  } else if (selection.size() > 1) {
    menu->addSeparator();
    AddMenuEntries(menu->addMenu(QStringLiteral("对齐(&A)")), kAlignItems, std::size(kAlignItems));
    AddMenuCommand(menu.get(), CTableView::kCmdGroup, QStringLiteral("组合(&G)"));
    AddMenuCommand(menu.get(), kCmdObjectProperties, QStringLiteral("对象属性(&O)..."));
    if (firstIsTable) {
      menu->addSeparator();
      AddTableOperationsMenu(menu.get());
    }
  } else {
    menu->addSeparator();
    AddMenuCommand(menu.get(), CTableView::kCmdFontDialog, QStringLiteral("字体(&F)..."));
    AddMenuCommand(menu.get(), CTableView::kCmdParagraphDialog, QStringLiteral("段落(&P)..."));
    AddMenuCommand(menu.get(), kCmdAutoInstruction, QStringLiteral("设置自动指令(&M)..."));
    menu->addSeparator();
    addDecoration(menu.get());
    AddMenuEntries(menu->addMenu(QStringLiteral("页操作(&U)")), kPageItems, std::size(kPageItems));
  }
  return menu;
}

// Builds the menu described by the host's text and fills m_menuCommands with the command text of
// its items. Gives null when the view has no such control, when no text is set, or when the named
// file cannot be read.
std::unique_ptr<QMenu> COFrame::BuildHostMenu() {
  auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl());
  if (control == nullptr) return nullptr;
  // The text the host set on the view comes first; else the property holds the menu text itself, or the name of
  // a file that holds it.
  std::string text = m_view->CustomMenuText();
  if (text.empty()) {
    if (control->FileNameOfCustomContextMenu.empty()) return nullptr;
    text = platform::Utf8ToCp936(control->FileNameOfCustomContextMenu);
    // The marker BEGIN_MENU tells the two uses of the property apart: with it the value is the
    // menu itself, without it the value is taken as a file name.
    if (text.find("BEGIN_MENU") == std::string::npos && !ReadCustomMenuFile(text, text)) return nullptr;
  }
  // Emptied before the build, so that an id used by an earlier menu cannot report that menu's
  // command.
  m_menuCommands.clear();
  std::unique_ptr<QMenu> menu = BuildCustomContextMenuFromText(text, m_menuCommands);
  // The window flags are passed along because setParent with a parent alone resets them, and the
  // menu would become a plain child widget in the frame instead of a popup.
  if (menu != nullptr) menu->setParent(this, menu->windowFlags());
  return menu;
}

// ContextMenuType 1 gives the standard menu, 2 the host's, and other values none; a view without
// the control gets the standard one. `client` is in viewport coordinates.
void COFrame::ShowContextMenu(CPoint client) {
  auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl());
  const int type = control != nullptr ? control->ContextMenuType : 1;
  std::unique_ptr<QMenu> menu;
  if (type == 1) menu = BuildStandardMenu();
  else if (type == 2) menu = BuildHostMenu();
  // The menu is kept in a member because popup() returns at once, while the menu is still open.
  // The assignment comes before the null test, so the previous menu is released even when there is
  // no new one.
  m_contextMenu = std::move(menu);
  if (m_contextMenu == nullptr) return;
  // One connection on the top menu is enough: QMenu also reports actions triggered in its submenus
  // there.
  connect(m_contextMenu.get(), &QMenu::triggered, this, [this](QAction* action) {
    OnMenuCommand(action->data().toInt(), action->text());
  });
  m_contextMenu->popup(viewport()->mapToGlobal(QPoint(client.x, client.y)));
}

// Ids from kFirstCustomMenuCommand to kLastCustomMenuCommand belong to the host's menu and never
// reach OnCommand; other ids are run as editor commands. The frame's view is made the active one
// before either path.
void COFrame::OnMenuCommand(int id, const QString& itemText) {
  SetActiveTableView(m_view.get());
  if (id >= kFirstCustomMenuCommand && id <= kLastCustomMenuCommand) {
    // The map is keyed by the id in decimal text. An id without an entry is still reported, with
    // an empty command.
    const auto found = m_menuCommands.find(std::to_string(id));
    const std::string command = found != m_menuCommands.end() ? found->second : std::string();
    if (auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl()))
      control->FireMenuSelchanged(platform::QStringToCp936(itemText), command);
    return;
  }
  OnCommand(id);
}

}  // namespace pellon
