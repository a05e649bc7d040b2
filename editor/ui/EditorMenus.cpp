/*
 * Builds the two menus as trees of plain values and searches them by command id. Small helpers
 * make the leaves and popups, one function per top-level popup assembles its branch, and MainMenu
 * and RulerMenu each join their branches once into a static tree that is handed out by reference.
 * Nothing changes a tree after that, so pointers found in it stay valid until the program's
 * statics are destroyed.
 */
#include "editor/ui/EditorMenus.h"

namespace pellon {

namespace {

// The default null text is what marks a separator, so one constant is copied into each list that
// needs a dividing line.
const MenuItemDef kSeparator{};

// The empty child list makes this a leaf. The text pointer is stored as it is, so it must outlive
// the tree; string literals do.
MenuItemDef Item(const char* text, int id) { return MenuItemDef{text, id, {}}; }
// The id stays 0 because a popup sends no command. It counts as a popup only through its children:
// with an empty list, IsPopup would be false and the entry would pass for a command with id 0.
MenuItemDef Popup(const char* text, std::vector<MenuItemDef> children) {
  return MenuItemDef{text, 0, std::move(children)};
}

// Used by both the file menu and the ruler menu. Each call returns its own copy, so an edit here
// changes both menus alike.
MenuItemDef RulerConversion() {
  return Popup("标尺转换(&C)", {Item("刻度尺(&A)", 33282), Item("行列标识(&B)", 33283), Item("显示表头(&C)", 33284)});
}

// The entries 2873, 2848 and 2849 are written out again in RulerMenu; a change to their text or id
// has to be made in both places. Only the conversion popup after them is shared.
MenuItemDef FileMenu() {
  return Popup("文件(&F)",
               {Item("保存(&S)", 57603), Item("另存为(&A)...", 57604), kSeparator,
                Item("在最后插入工作表(&L)", 33357), Item("在前插入工作表(&B)", 33163), Item("在后插入工作表(&A)", 33164),
                Item("复制工作表(&C)", 33227), Item("在最后粘贴工作表(&L)", 33228), Item("在前粘贴工作表(&B)", 33229),
                Item("在后粘贴工作表(&A)", 33230), Item("删除工作表(&D)", 2945), Item("重命名(&R)", 2946), kSeparator,
                Item("页面设置(&U)...", 2873), Item("水平标尺(&H)", 2848), Item("垂直标尺(&V)", 2849), RulerConversion(),
                kSeparator, Item("设置文件密码(&W)...", 33186), Item("文件信息(&I)...", 41714),
                Item("输出页面位图(&B)", 33131), kSeparator, Item("打印预览(&V)", 57609), Item("打印(&P)...", 57607),
                Item("设置打印机(&R)...", 57606)});
}

MenuItemDef EditMenu() {
  return Popup("编辑(&E)", {Item("撤消(&U)", 57643), Item("恢复(&R)", 57644), kSeparator, Item("剪切(&T)", 57635),
                            Item("复制(&C)", 57634), Item("粘贴(&P)", 57637), Item("删除(&D)", 57632), kSeparator,
                            Item("全选(&L)", 57642), kSeparator, Item("查找(&F)", 57636), Item("替换(&H)", 57641)});
}

// Item 2954 does not reach the command sink when chosen from the menu bar: CEditorBars::OnCommand
// catches that id and opens the symbol picker under the main bar. Item 33070 gets no such
// treatment and is passed on as an ordinary command.
MenuItemDef InsertMenu() {
  return Popup(
      "插入(&I)",
      {Item("日期和时间(&T)...", 179), Item("符号(&S)...", 2954), kSeparator, Item("文字框(&W)", 2884),
       Item("表格(&F)...", 33070), Item("图表(&E)...", 2852), Item("图片(&P)...", 2853), Item("按钮(&B)", 33068),
       Item("旋转字(&R)", 33338), Item("插入表元批注(&N)", 33138),
       Popup("图形(&G)", {Item("直线(&A)", 2863), Item("连续直线(&B)", 33134), Item("多边形(&C)", 33137),
                          Item("曲线(&D)", 33161), Item("圆(&E)", 33075), Item("矩形(&F)", 2864),
                          Item("圆角矩形(&G)", 2866), Item("椭圆(&H)", 2867), Item("正多边形(&I)", 33162),
                          Item("十字多边形(&J)", 33176), Item("四角星(&K)", 33180), Item("五角星(&L)", 33178),
                          Item("圆柱(&M)", 33181), Item("立方体(&N)", 33182), Item("棱锥(&O)", 33183),
                          Item("圆锥(&P)", 33185), Item("文字圆(&Q)", 33114)}),
       Popup("印章(&L)", {Item("圆形印章(&C)...", 33231), Item("方形印章(&R)...", 33232)}), kSeparator,
       Item("页眉(&H)", 33122), Item("页脚(&F)", 33123), Item("页号(&N)...", 33124), Item("水印(&M)...", 41704),
       Popup("页(&A)", {Item("复制当前页(&C)", 33053), Item("粘贴页(&P)", 33054), Item("删除当前页(&D)", 33058)})});
}

// Texts are not unique in this branch: "左对齐(&L)" sends 193 at this level but 33025 inside the "对齐"
// popup. Tell items apart by id, never by text.
MenuItemDef FormatMenu() {
  return Popup("格式(&O)",
               {Item("字体(&F)...", 57696), Item("段落(&P)...", 2995), kSeparator, Item("加粗(&B)", 181),
                Item("倾斜(&I)", 207), Item("下划线(&U)", 208), Item("文字颜色(&C)", 205), kSeparator,
                Item("左对齐(&L)", 193), Item("居中(&M)", 194), Item("右对齐(&R)", 195), Item("匀齐(&J)", 2951),
                Item("全匀齐(&F)", 2952), kSeparator,
                Popup("其它修饰(&O)", {Item("阴影(&A)", 33298), Item("立体(&B)", 33299), Item("空心(&C)", 33300),
                                       Item("阳文1(&D)", 33301), Item("阳文2(&E)", 33302), Item("阴文1(&F)", 33303),
                                       Item("阴文2(&G)", 33304)}),
                kSeparator,
                Popup("对齐(&A)", {Item("左对齐(&L)", 33025), Item("水平居中(&C)", 33038), Item("右对齐(&R)", 33044),
                                   Item("顶对齐(&T)", 33034), Item("垂直居中(&M)", 33037), Item("底对齐(&B)", 33035),
                                   kSeparator, Item("宽度一致(&W)", 33341), Item("高度一致(&H)", 33342),
                                   Item("大小一致(&S)", 33343), kSeparator, Item("水平间距相等(&H)", 33339),
                                   Item("垂直间距相等(&V)", 33340)}),
                Item("置于顶层(&T)", 33045), Item("置于底层(&K)", 33046), Item("上移一层(&F)", 33047),
                Item("下移一层(&B)", 33048), kSeparator, Item("组合(&G)", 33159), Item("取消组合(&E)", 33160),
                Item("锁定选中对象(&P)", 33060), Item("绝对锁定选中对象(&A)", 33155), Item("衬于文字下方(&H)", 41718),
                kSeparator, Item("对象属性(&O)...", 33158)});
}

// The first popup holds a single item and is still a popup, since any non-empty child list makes
// it one.
MenuItemDef ToolsMenu() {
  return Popup("工具(&T)", {Popup("保护(&P)", {Item("设置当前工作表密码(&W)...", 33189)}),
                            Popup("修订(&T)", {Item("标记修订", 33361), Item("接受或拒绝修订...", 33362)}),
                            kSeparator, Item("编辑快速输入菜单(&M)...", 33223),
                            Popup("表格数据库(&D)",
                                  {Item("建立/编辑数据库(&B)", 33242), kSeparator, Item("加新记录(&A)", 33238),
                                   Item("首记录(&H)", 33245), Item("前一记录(&P)", 33234), Item("下一记录(&N)", 33246),
                                   Item("尾记录(&E)", 33235), kSeparator, Item("删除当前记录(&D)", 33239),
                                   Item("保存当前记录(&S)", 33241), kSeparator, Item("输出到新工作表(&O)...", 33279)})});
}

MenuItemDef DataMenu() {
  return Popup("数据(&D)", {Item("排序(&O)...", 33009), Item("输入公式(&G)...", 2981), Item("灌入数据(&I)...", 33145),
                            kSeparator, Item("自动填充(&A)", 33165), Item("重复填充(&C)", 33169),
                            Item("等差填充(&D)", 33167), Item("等比填充(&S)", 33168), Item("查看序列(&V)...", 33171)});
}

MenuItemDef TableMenu() {
  return Popup("表格(&G)",
               {Item("合并表元(&U)", 2930), Item("分解表元(&S)...", 2931), kSeparator, Item("前插一行(&A)", 2918),
                Item("后插一行(&B)", 2919), Item("前插一列(&C)", 2926), Item("后插一列(&D)", 2927),
                Item("删除当前行(&E)", 2928), Item("删除当前列(&F)", 2929), kSeparator, Item("各行等高(&H)", 2978),
                Item("各列等宽(&W)", 2979), kSeparator, Item("水平分割(&H)", 2982), Item("垂直分割(&V)", 33118),
                Item("水平合并(&H)", 2983), Item("垂直合并(&V)", 33119), kSeparator, Item("绘制表格", 2897),
                Item("擦表格线", 2898), kSeparator, Item("表格外观格式(&O)...", 33073)});
}

}  // namespace

// The tree is built on the first call and shared by later ones. The root is only a container: its
// 113 names the menu and is not a command, so FindMenuItem, which looks at children alone, returns
// null for 113.
const MenuItemDef& MainMenu() {
  static const MenuItemDef menu{"", 113,
                                 {FileMenu(), EditMenu(), InsertMenu(), FormatMenu(), ToolsMenu(), DataMenu(),
                                  TableMenu()}};
  return menu;
}

// The root has one child, the popup that holds the commands, so code that wants the ruler entries
// themselves must go one level down.
const MenuItemDef& RulerMenu() {
  static const MenuItemDef menu{"", 304,
                                 {Popup("标尺", {Item("页面设置(&U)...", 2873), Item("水平标尺(&H)", 2848),
                                                 Item("垂直标尺(&V)", 2849), RulerConversion()})}};
  return menu;
}

// Compares only leaves; the root and the popups are passed through. For 33283 in the main menu,
// the file popup is entered first, its leaves fail to match, the nested ruler conversion popup is
// entered, and its second leaf is returned up through both calls. The result points into the given
// tree and must not be used after that tree is gone.
const MenuItemDef* FindMenuItem(const MenuItemDef& menu, int id) {
  for (const MenuItemDef& item : menu.children) {
    if (item.IsPopup()) {
      // A popup without a match must not end the search, so only a found item returns here and the
      // loop goes on to the next sibling.
      if (const MenuItemDef* found = FindMenuItem(item, id)) return found;
    } else if (!item.IsSeparator() && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace pellon
