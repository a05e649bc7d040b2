/*
 * Turns an outline of nested tags into a tree and a selected node into a series of lookups. Fill
 * reads the outline line by line, tracking the open node; a selection change later walks from the
 * outermost ancestor down to the node, calling the locator at each level. The ready_ flag joins
 * the two: it is 0 during a rebuild, so selection changes then start no lookup.
 */
#include "structured/control/StructureTree.h"

#include <QTreeWidget>
#include <sstream>
#include <vector>

#include "platform/text/Cp936.h"

namespace structured {

CStructureTreeDlg::CStructureTreeDlg(QWidget* parent) : QWidget(parent), tree_(new QTreeWidget(this)) {
  tree_->setObjectName(QStringLiteral("StructureTree"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The panel never keeps the keyboard: typing goes on into the editor.
  tree_->setFocusPolicy(Qt::NoFocus);
  QPalette palette = tree_->palette();
  palette.setColor(QPalette::Base, QColor(216, 231, 252));
  tree_->setPalette(palette);
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

void CStructureTreeDlg::resizeEvent(QResizeEvent*) {
  const QPoint at = tree_->pos();
  tree_->setGeometry(at.x(), at.y(), std::max(0, width() - 2 * at.x()), std::max(0, height() - at.y()));
}

void CStructureTreeDlg::Fill(const std::string& outline) {
  ready_ = 0;
  tree_->clear();
  QTreeWidgetItem* current = nullptr;
  std::istringstream lines(outline);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line needs a tag mark and at least one more character; blank lines are skipped.
    if (line.size() < 2) continue;
    const std::string rest = line.substr(1);
    // A closing line moves up one level without comparing names; at the top level the position
    // stays null.
    if (!rest.empty() && rest[0] == '/') {
      current = current != nullptr ? current->parent() : nullptr;
      continue;
    }
    // The name ends at the first space or ">", so "<item id=1>" gives "item"; with neither, the
    // whole rest is the name.
    const size_t end = rest.find_first_of(" >");
    const std::string name = rest.substr(0, end);
    auto* item = new QTreeWidgetItem(QStringList(platform::Cp936ToQString(name)));
    if (current != nullptr) current->addChild(item);
    else tree_->addTopLevelItem(item);
    current = item;
  }
  tree_->expandAll();
  ready_ = 1;
}

void CStructureTreeDlg::OnSelectionChanged() {
  if (ready_ == 0 || !locator_) return;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return;
  std::vector<QTreeWidgetItem*> chain;
  for (QTreeWidgetItem* node = selected.front(); node != nullptr; node = node->parent()) chain.push_back(node);
  int depth = 1;
  // For c inside b inside a, the calls are a at depth 1, b at 2, c at 3; the first failure ends
  // the walk.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
    const std::string text = platform::QStringToCp936((*it)->text(0));
    if (!locator_(text, depth, 3, depth == 1, 0)) break;
  }
}

}  // namespace structured
