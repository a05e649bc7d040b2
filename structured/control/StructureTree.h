#pragma once
// CStructureTreeDlg: the side panel that shows the tag structure of the section being edited as a tree. A
// selected node has the frame locate the elements named by it and its ancestors, outermost first.

#include <QWidget>
#include <functional>
#include <string>

class QTreeWidget;

namespace structured {

class CStructureTreeDlg : public QWidget {
 public:
  // Locates the element named text: depth (1 for the outermost), mode, whether it is the outermost node and a
  // last number; false when it cannot be found.
  using Locator = std::function<bool(const std::string& text, int depth, int mode, bool outermost, int last)>;

  explicit CStructureTreeDlg(QWidget* parent = nullptr);
  void SetLocator(Locator locator) { locator_ = std::move(locator); }
  QTreeWidget* Tree() const { return tree_; }
  bool IsReady() const { return ready_ != 0; }

  // Rebuilds the tree from outline lines (code-page text, lines ended by a line feed): "<name ...>" opens a
  // node under the current one, "</name>" closes the current node.
  void Fill(const std::string& outline);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSelectionChanged();

  QTreeWidget* tree_;
  int ready_ = 0;
  Locator locator_;
};

}  // namespace structured
