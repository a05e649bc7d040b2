/*
 * Holds the shapes laid over one picture in a vector whose order is the stacking order. Drawing
 * runs through it forwards and hit-testing backwards, so the shape seen on top is the one found.
 * Shapes still listed when the document goes are deleted with it. Repaints and screen positions
 * are passed to the view, which may be null; then nothing is repainted and points come back
 * unchanged.
 */
#include "structured/control/annotation/AnnotDoc.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "structured/control/annotation/AnnotObj.h"
#include "structured/control/annotation/AnnotView.h"

namespace structured::annot {

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', start)) {
    lines.push_back(text.substr(start, at - start));
    // Skips the CR and the character after it, so "a\r\nb" gives "a" and "b". The bound matters
    // when the CR comes last: without it substr would start past the end and throw.
    start = std::min(text.size(), at + 2);
  }
  lines.push_back(text.substr(start));
  return lines;
}

CEditDIBDoc::~CEditDIBDoc() {
  for (CAnnotObj* object : objects_) delete object;
}

void CEditDIBDoc::Add(CAnnotObj* object) {
  objects_.push_back(object);
  object->document = this;
}

void CEditDIBDoc::Remove(CAnnotObj* object) {
  objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
  if (view_ != nullptr) view_->RemoveFromSelection(object);
}

CAnnotObj* CEditDIBDoc::ObjectAt(const QPoint& point) const {
  const QRect probe(point.x(), point.y(), 1, 1);
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if ((*it)->Intersects(probe)) return *it;
  }
  return nullptr;
}

void CEditDIBDoc::Draw(QPainter& painter, bool withHandles) const {
  // A copy: drawing a shape re-measures its label, which never adds or removes objects.
  const std::vector<CAnnotObj*> objects = objects_;
  for (CAnnotObj* object : objects) {
    object->Draw(painter);
    if (withHandles && view_ != nullptr && view_->IsSelected(object)) object->DrawHandles(painter, 1);
  }
}

QSize CEditDIBDoc::MeasureText(const std::string& text, const QFont& font) const {
  const QFontMetrics metrics(font);
  int width = 0, height = 0;
  // An empty text still yields one line, so it measures 0 wide and one line high.
  for (const std::string& line : TextLines(text)) {
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
    height += metrics.height();
  }
  return QSize(width, height);
}

void CEditDIBDoc::InvalidateAll() const {
  if (view_ != nullptr) view_->RepaintAll();
}

void CEditDIBDoc::InvalObj(const CAnnotObj* object) const {
  if (view_ != nullptr) view_->InvalObj(object);
}

QPoint CEditDIBDoc::ClientToScreen(const QPoint& point) const {
  return view_ != nullptr ? view_->PictureToScreen(point) : point;
}

}  // namespace structured::annot
