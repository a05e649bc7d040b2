#pragma once
// CEditDIBDoc: the annotation objects of one picture, bottom of the stacking order first; it owns them,
// stacks, draws, hit-tests and measures them, and repaints through its view.

#include <QFont>
#include <QPoint>
#include <QSize>
#include <string>
#include <vector>

class QPainter;

namespace structured::annot {

class CAnnotObj;
class CEditDIBView;

class CEditDIBDoc {
 public:
  explicit CEditDIBDoc(CEditDIBView* view = nullptr) : view_(view) {}
  ~CEditDIBDoc();
  CEditDIBDoc(const CEditDIBDoc&) = delete;
  CEditDIBDoc& operator=(const CEditDIBDoc&) = delete;

  // Appends an object at the top and becomes its owner.
  void Add(CAnnotObj* object);
  // Unlinks an object (and drops it from the view's selection); does not destroy it.
  void Remove(CAnnotObj* object);
  // The topmost object that meets the pixel at the point, or null.
  CAnnotObj* ObjectAt(const QPoint& point) const;
  // Every object bottom to top, with the handles of the selected ones unless withHandles is false.
  void Draw(QPainter& painter, bool withHandles = true) const;
  // The size of a text in a font: lines cut at CR (the LF after it skipped), the widest line and the sum of
  // the line heights.
  QSize MeasureText(const std::string& text, const QFont& font) const;
  void InvalidateAll() const;
  void InvalObj(const CAnnotObj* object) const;
  // A picture position in screen coordinates (to place pop-ups).
  QPoint ClientToScreen(const QPoint& point) const;

  const std::vector<CAnnotObj*>& Objects() const { return objects_; }
  CEditDIBView* View() const { return view_; }

 private:
  std::vector<CAnnotObj*> objects_;
  CEditDIBView* view_;
};

// The lines of an annotation text: cut at each CR, the character after it skipped.
std::vector<std::string> TextLines(const std::string& text);

}  // namespace structured::annot
