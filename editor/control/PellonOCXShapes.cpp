// The control's methods on drawing objects: shapes and text frames made at given places, the selection, names,
// rectangles, locks and text wrap of objects found by name, the texts of text frames and seals, seal marks, the
// module's pen and making a folder.
//
// Objects are found by name on the current work form (page order, drawing order, nested objects depth first, the
// case of names ignored). Without a view or work form every method does nothing and answers its failure value.

#include <QDir>
#include <QString>
#include <limits>
#include <memory>
#include <string>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/model/DrawTool.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/model/Ansi.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "editor/model/UndoManager.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;


// Replaces the whole text of a text frame (CR, LF or CR LF end paragraphs).
void ReplaceFrameText(CTableView* view, CTextFrame* frame, const std::string& ansi) {
  frame->ClearText(view);
  frame->InsertTextAtTail(view, ansi);
  frame->Relayout(view, 0, false);
}

void RepaintView(C& c) {
  if (COFrame* frame = c.Frame()) frame->viewport()->update();
}

// ---- creating objects ----

// Adds the new object to the current page and selects it alone; nothing (and the object is dropped) without a
// view, a work form or a current page.
CBasicObj* Place(C& c, std::unique_ptr<CBasicObj> object) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr || view->GetCurPage() == nullptr) return nullptr;
  CBasicObj* placed = object.release();
  view->AddObjToCurPage(placed);
  view->SelectObj(placed, false);
  view->InvalidateObj(placed, false);
  RepaintView(c);
  return placed;
}

void NewTextFrame(C& c, int left, int top, int width, int height, const std::string& text) {
  if (c.Document() == nullptr) return;
  auto* frame = static_cast<CTextFrame*>(
      Place(c, std::make_unique<CTextFrame>(c.Document(), CRect(left, top, left + width, top + height))));
  if (frame != nullptr && !text.empty()) ReplaceFrameText(c.View(), frame, Ansi(text));
}

void NewLine(C& c, int xFrom, int yFrom, int xTo, int yTo) {
  if (c.Document() == nullptr) return;
  Place(c, std::make_unique<CArrowLine>(c.Document(), CRect(xFrom, yFrom, xTo, yTo), nullptr));
}

void NewCircle(C& c, int cx, int cy, int radius, short startAngle, short endAngle, short circleType) {
  if (c.Document() == nullptr) return;
  auto circle = std::make_unique<CCircle>(c.Document(), cx, cy, radius, nullptr);
  circle->m_startAngle = startAngle;
  circle->m_endAngle = endAngle;
  circle->m_arcKind = circleType;
  Place(c, std::move(circle));
}

void NewRectangle(C& c, int left, int top, int right, int bottom) {
  if (c.Document() == nullptr) return;
  Place(c, std::make_unique<CRectangle>(c.Document(), CRect(left, top, right, bottom)));
}

void NewDrawRect(C& c, const CRect& rect, int kind, CPoint corner) {
  if (c.Document() == nullptr) return;
  auto shape = std::make_unique<CDrawRect>(c.Document(), rect);
  shape->m_kind = kind;
  if (kind == CDrawRect::kRoundRect) shape->m_corner = corner;
  Place(c, std::move(shape));
}

// ---- the selection and names ----

// 1 text frame (rectangular seals and headers included), 2 table, 3 picture, 4 round seal, 0 anything else.
short GetCurObjectType(C& c) {
  const CBasicObj* object = c.CurrentObject();
  if (object == nullptr) return 0;
  if (dynamic_cast<const CTextFrame*>(object) != nullptr) return 1;
  if (dynamic_cast<const CTableFrame*>(object) != nullptr) return 2;
  if (dynamic_cast<const CImage*>(object) != nullptr || dynamic_cast<const CFrameImage*>(object) != nullptr) return 3;
  if (dynamic_cast<const CSeal*>(object) != nullptr) return 4;
  return 0;
}

bool ChangeObjectName(C& c, const std::string& oldName, const std::string& newName) {
  if (oldName.empty() || newName.empty()) return false;
  CBasicObj* object = c.FindObjByName(oldName, nullptr);
  if (object == nullptr) return false;
  object->SetObjName(Ansi(newName));
  return true;
}

// Without an object of the old name, the cell of that variable name is renamed.
bool RenameObjName(C& c, const std::string& oldName, const std::string& newName) {
  if (CBasicObj* object = c.FindObjByName(oldName, nullptr)) {
    object->SetObjName(Ansi(newName));
    return true;
  }
  if (CTableCell* cell = c.FindCellByVar(oldName)) {
    cell->SetObjName(Ansi(newName));
    return true;
  }
  return false;
}

// ---- rectangles ----

int ObjectEdge(C& c, const std::string& name, int which) {
  const CBasicObj* object = c.FindObjByName(name, nullptr);
  if (object == nullptr) return 0;
  const CRect r = object->GetRect();
  switch (which) {
    case 0: return r.left;
    case 1: return r.top;
    case 2: return r.right - r.left;
    default: return r.bottom - r.top;
  }
}

// Moves the object across (keeping its width), or sets its width; tables are left alone. True when the change
// was made.
// Which edge or extent a position setter changes.
enum class Edge { kLeft, kTop, kWidth, kHeight };

// The position setters answer the other way round from the rest of the interface, as hosts test them: 1 when
// nothing was applied (no such object, a table, or a width or height that is not above 0), 0 once the object
// moved or changed its size. Without a view, a work form or a name the answer is 0 as well. Tables keep their
// place: their rows and columns are sized by the table methods.
bool SetObjectPlace(C& c, const std::string& name, int value, Edge place) {
  if (c.View() == nullptr || c.WorkForm() == nullptr || name.empty()) return false;
  CBasicObj* object = c.FindObjByName(name, nullptr);
  if (object == nullptr || dynamic_cast<CTableFrame*>(object) != nullptr) return true;
  const bool extent = place == Edge::kWidth || place == Edge::kHeight;
  if (extent && value <= 0) return true;
  const CRect r = object->GetRect();
  // The far edge must still be a number a rectangle holds; else nothing is applied.
  const long long far = static_cast<long long>(value) + (place == Edge::kLeft    ? r.Width()
                                                         : place == Edge::kTop   ? r.Height()
                                                         : place == Edge::kWidth ? r.left
                                                                                 : r.top);
  if (far > std::numeric_limits<int>::max() || far < std::numeric_limits<int>::min()) return true;
  c.RepaintObject(object);
  switch (place) {
    case Edge::kLeft: object->SetRect(value, r.top, value + r.Width(), r.bottom); break;
    case Edge::kTop: object->SetRect(r.left, value, r.right, value + r.Height()); break;
    case Edge::kWidth: object->SetRect(r.left, r.top, r.left + value, r.bottom); break;
    case Edge::kHeight: object->SetRect(r.left, r.top, r.right, r.top + value); break;
  }
  c.Document()->SetModified(1);
  c.RepaintObject(object);
  RepaintView(c);
  return false;
}

// A text frame lower than its text grows to the bottom of its last row.
bool AdjustTextFrameHeight(C& c, const std::string& name) {
  auto* frame = dynamic_cast<CTextFrame*>(c.FindObjByName(name, nullptr));
  if (frame == nullptr) return false;
  if (!frame->Rows().empty()) {
    const CTextRow* last = frame->Rows().back();
    const int textBottom = last->GetRect().bottom;  // rows lie in the frame's own coordinates
    const CRect r = frame->GetRect();
    if (r.Height() < textBottom) frame->SetRect(r.left, r.top, r.right, r.top + textBottom);
  }
  c.RepaintObject(frame);
  RepaintView(c);
  return true;
}

// ---- locks and text wrap ----

void LockSelObj(C& c, bool lock) {
  CTableView* view = c.View();
  if (view == nullptr || c.Document() == nullptr || c.Document()->GetProtectionType() != 0) return;
  view->UndoManager().AddLockObjUndo(2, view->Selection());
  for (CBasicObj* object : view->Selection()) object->SetLock(lock ? CBasicObj::kLocked : 0);
  RepaintView(c);
}

void SetCurObjRoundType(C& c, short type) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr || type < 0 || type > 5 || c.CurrentObject() == nullptr) return;
  view->SetWrapMode(type);
  RepaintView(c);
}

// ---- text frames and seals ----

template <class T>
T* Named(C& c, const std::string& name) {
  return dynamic_cast<T*>(c.FindObjByName(name, nullptr));
}

std::string GetTextFrameString(C& c, const std::string& name) {
  const CTextFrame* frame = Named<CTextFrame>(c, name);
  return frame != nullptr ? Utf8(frame->GetPlainText()) : std::string();
}

bool SetRectSealString(C& c, const std::string& name, const std::string& text) {
  if (c.View() == nullptr || c.WorkForm() == nullptr) return false;
  if (CRectSeal* seal = Named<CRectSeal>(c, name)) {
    ReplaceFrameText(c.View(), seal, Ansi(text));
    c.RepaintObject(seal);
  }
  return true;
}

// The round seal's text on its upper (0) or lower (1) arc.
void SetSealText(C& c, const std::string& name, const std::string& text, int which) {
  CSeal* seal = Named<CSeal>(c, name);
  if (seal == nullptr) return;
  const std::string ansi = Ansi(text);
  if (which == 0) {
    seal->SetTopText(c.View(), ansi);
  } else {
    seal->SetBotText(c.View(), ansi);
  }
  c.RepaintObject(seal);
}

// Makes one folder (no parents); a host path in the Windows form is mapped first. The outcome is not reported.
void CreateFolder(C&, const std::string& path) {
  if (path.empty()) return;
  QDir().mkdir(QString::fromStdString(platform::MapWindowsPath(path)));
}

}  // namespace

OcxDispatchEntries ShapeMethods() {
  return {
      // creating objects
      Method("NewTextFrame", 47, &NewTextFrame),
      Method("NewLine", 48, &NewLine),
      Method("NewCircle", 49, &NewCircle),
      Method("NewRectangle", 50, &NewRectangle),
      Method("NewRoundRectangle", 51,
             +[](C& c, int left, int top, int right, int bottom, int xRound, int yRound) {
               NewDrawRect(c, CRect(left, top, right, bottom), CDrawRect::kRoundRect, CPoint(xRound, yRound));
             }),
      Method("NewEllipse", 52,
             +[](C& c, int left, int top, int right, int bottom) {
               NewDrawRect(c, CRect(left, top, right, bottom), CDrawRect::kEllipse, CPoint(0, 0));
             }),
      // the selection and names
      Method("EmptySelectObject", 299,
             +[](C& c) {
               if (CTableView* view = c.View()) {
                 // An object being edited in place (a table with the caret in a cell, a text frame) ends its
                 // editing before the selection goes.
                 for (CBasicObj* object : view->Selection()) {
                   if (object->IsActive()) object->Deactivate(view);
                 }
                 view->SelectObj(nullptr, false);
                 RepaintView(c);
               }
             }),
      Method("GetSelObjCount", 296,
             +[](C& c) { return c.View() != nullptr ? static_cast<int>(c.View()->Selection().size()) : 0; }),
      Method("GetCurObjectType", 313, &GetCurObjectType),
      Method("ChangeObjectName", 293, &ChangeObjectName),
      Method("RenameObjName", 347, &RenameObjName),
      // rectangles
      Method("GetObjectLeft", 289, +[](C& c, const std::string& name) { return ObjectEdge(c, name, 0); }),
      Method("GetObjectTop", 290, +[](C& c, const std::string& name) { return ObjectEdge(c, name, 1); }),
      Method("GetObjectWidth", 291, +[](C& c, const std::string& name) { return ObjectEdge(c, name, 2); }),
      Method("GetObjectHeight", 292, +[](C& c, const std::string& name) { return ObjectEdge(c, name, 3); }),
      Method("SetObjectLeft", 414,
             +[](C& c, const std::string& name, int left) { return SetObjectPlace(c, name, left, Edge::kLeft); }),
      Method("SetObjectTop", 415,
             +[](C& c, const std::string& name, int top) { return SetObjectPlace(c, name, top, Edge::kTop); }),
      Method("SetObjectWidth", 416,
             +[](C& c, const std::string& name, int width) { return SetObjectPlace(c, name, width, Edge::kWidth); }),
      Method("SetObjectHeight", 417,
             +[](C& c, const std::string& name, int height) { return SetObjectPlace(c, name, height, Edge::kHeight); }),
      Method("AdjustTextFrameHeight", 488, &AdjustTextFrameHeight),
      // locks, wrap and the selection mode
      Method("LockSelObj", 205, &LockSelObj),
      Method("IsLockSelObj", 206,
             +[](C& c) {
               const CBasicObj* object = c.CurrentObject();
               return object != nullptr && object->GetLock() == CBasicObj::kLocked;
             }),
      Method("SetCurObjRoundType", 507, &SetCurObjRoundType),
      Method("GetCurObjRoundType", 508,
             +[](C& c) {
               const CBasicObj* object = c.CurrentObject();
               return static_cast<short>(object != nullptr ? object->GetWrapType() : 0);
             }),
      Method("IsSelObjState", 209, +[](C& c) { return c.View() != nullptr && c.View()->GetSelObjState(); }),
      // text frames and seals
      Method("GetTextFrameString", 408, &GetTextFrameString),
      Method("GetRectSealString", 400,
             +[](C& c, const std::string& name) {
               const CRectSeal* seal = Named<CRectSeal>(c, name);
               return seal != nullptr ? Utf8(seal->GetPlainText()) : std::string();
             }),
      Method("SetRectSealString", 401, &SetRectSealString),
      Method("SetTopSealString", 565,
             +[](C& c, const std::string& name, const std::string& text) { SetSealText(c, name, text, 0); }),
      Method("SetBotSealString", 566,
             +[](C& c, const std::string& name, const std::string& text) { SetSealText(c, name, text, 1); }),

      Method("GetSealID", 287,
             +[](C& c, const std::string& name) {
               const CSeal* seal = Named<CSeal>(c, name);
               return seal != nullptr ? seal->m_mark : 0;
             }),
      Method("GetRectangleSealID", 345,
             +[](C& c, const std::string& name) {
               const CRectSeal* seal = Named<CRectSeal>(c, name);
               return seal != nullptr ? seal->m_mark : 0;
             }),
      Method("GetSealPassword", 288,
             +[](C& c, const std::string& name) {
               const CSeal* seal = Named<CSeal>(c, name);
               return seal != nullptr ? Utf8(seal->GetAuxText()) : std::string();
             }),
      Method("GetRectangleSealPassword", 346,
             +[](C& c, const std::string& name) {
               const CRectSeal* seal = Named<CRectSeal>(c, name);
               return seal != nullptr ? Utf8(seal->GetAuxText()) : std::string();
             }),
      // the module's pen and folders
      Method("SetPenColor", 448, +[](C&, int color) { SetPenColor(static_cast<COLORREF>(color)); }),
      Method("GetPenColor", 449, +[](C&) { return static_cast<int>(GetPenColor()); }),
      Method("SetPenWidth", 451, +[](C&, short width) { SetPenWidth(width); }),
      Method("GetPenWidth", 450, +[](C&) { return static_cast<short>(GetPenWidth()); }),
      Method("CreateDirectory", 576, &CreateFolder),
  };
}

}  // namespace pellon
