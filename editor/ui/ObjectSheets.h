#pragma once
// The sheets of drawing objects and text frames that several owners share. Each builds a CCellProSheet, fills
// its pages from the objects, runs it and, after OK, applies only the page that was showing.
//
//   ShowObjPropertySheet: position, outlook and other page from the first object, applied to every object of the
//     list (the position page's name goes to the first object only); object-properties undo over the list unless
//     the caption is "文字框属性".
//   ShowTextFrameSheet: "文字框属性" with position, outlook (with row lines) and other page (with the
//     quick-input menu); no undo.
//   ShowMultiSelectionSheet: "对象属性" with the other page only: the current object's lock and no-print, given to
//     every selected object unless the document is protected.

#include <string>

#include "editor/model/Types.h"

namespace pellon {

class CBasicObj;
class CEditView;
class CObjPositionPage;
class CTblOutLookPage;
class CTextFrame;

// The protection type of the view's document; 0 without a view or document.
int DocumentProtection(CEditView* view);

// The position page from an object's rectangle and name.
void FillPosition(CObjPositionPage& page, const CBasicObj& object);
// The outlook page of tables and text frames from an object's fill and first line.
void FillOutlook(CTblOutLookPage& page, const CBasicObj& object, CEditView* view);

// caption: code page 936 text. Answers whether the sheet was closed with OK.
bool ShowObjPropertySheet(CEditView* view, CBasicObj* first, const CObArray& objects, const std::string& caption);
// The same sheet; `recordUndo` decides the object-properties undo step (made after OK, before anything changes).
bool ShowObjPropertySheet(CEditView* view, CBasicObj* first, const CObArray& objects, const std::string& caption,
                          bool recordUndo);
// `recordUndo`: an object-properties undo step over the frame after OK, before anything changes (the
// context command "文字框属性(&O)..." asks for one; the frame's own sheet makes none).
bool ShowTextFrameSheet(CTextFrame& frame, CEditView* view, bool recordUndo = false);
bool ShowMultiSelectionSheet(CEditView* view, const CObArray& objects);

}  // namespace pellon
