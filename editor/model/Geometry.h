#pragma once
// Plane geometry of document objects: bounding boxes, rotation by angles in tenths of a degree (counter-clockwise
// as seen on the screen, with y growing downward on the page), distances, the direction of a line, snapping of
// diagonal cell lines, regular polygons, characters placed on a circle, and object-local coordinates turned into
// window pixels of the editing view. Integer results of floating-point formulas are truncated toward zero.

#include <array>
#include <vector>

#include "editor/model/Types.h"

namespace pellon {

struct FPoint {
  float x = 0;
  float y = 0;
};

struct FRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Object lists (each object's GetBoundRect, MoveBy, GetLock and SetLock).
// The union of the bound rectangles, each widened to at least one unit; (0, 0, 0, 0) for an empty list.
CRect GetObjListBoundRect(const CObArray& objects);
// The smallest left and top of the bound rectangles; (0, 0) for an empty list.
CPoint GetObjListTopLeft(const CObArray& objects);
// MoveBy on every object; nothing for a null list or a zero move.
void OffsetObjList(CEditView* view, const CObArray* objects, int dx, int dy);
// MoveBy on every object with its lock lifted for the move.
void MoveObjListUnlocked(CEditView* view, const CObArray* objects, CPoint delta);

void NormalizeRectInPlace(CRect& rect);
// n >= 1.
CRect GetPointsBoundRect(const CPoint* points, int n);
FRect GetPointsBoundRectF(const FPoint* points, int n);

// 0, 1800, 900 or -900 when the angle lies within 0.5 degree of them (checked in that order), else unchanged.
int SnapAngle(int angle);
CPoint RotatePoint(int x, int y, int cx, int cy, int angle);
// The corners top-left, top-right, bottom-right, bottom-left turned about (cx, cy); quarter turns keep the size.
std::array<CPoint, 4> RotateRectCorners(const CRect& rect, int cx, int cy, int angle);
void RotatePointsF(FPoint* points, int n, float cx, float cy, int angle);

int GetDistance(int x1, int y1, int x2, int y2);
double GetDistanceF(float x1, float y1, float x2, float y2);
double PointToSegmentDistance(float px, float py, float ax, float ay, float bx, float by);
bool IsNearCircle(int px, int py, int radius, int cx, int cy, int tolerance);
// Degrees: a line to the right gives 1, upward 91, to the left -179, downward -89.
int GetLineAngle(CPoint from, CPoint to);

// Anchor snapping for the diagonal lines of table cells.
CPoint GetNearestAnchor(int left, int top, int right, int bottom, int px, int py);
CPoint GetNearestCorner(int left, int top, int right, int bottom, int px, int py);
CPoint GetDiagonalEndPoint(int left, int top, int right, int bottom, int sx, int sy, int px, int py);

FPoint GetPointOnCircle(float radius, float cx, float cy, float degrees);
// The corners of a regular polygon, the first at the start angle; empty for n outside 3..1024.
std::vector<CPoint> GetPolygonPoints(int cx, int cy, int radius, int n, float degrees);
// Places characters (objects) on a circle and turns those that can rotate upright; side 0 top, 1 bottom,
// 2 left, 3 right; step in tenths of a degree.
void PlaceTextOnArc(const CObArray& characters, int cx, int cy, int radius, int step, int side);

// Object-local coordinates to window pixels: the left and top of the object and each ancestor are added, then
// the point is converted to pixels at the view's zoom and shifted by the current page's origin and the view's
// drawing origin. `object` is normally the parent of the object whose coordinates are given (null: none).
void LocalToClientPoint(CEditView* view, const CBasicObj* object, CPoint& point);
void LocalToClientRect(CEditView* view, const CBasicObj* object, CRect& rect);
// A rectangle in the coordinates of an object's parent (its bound rectangle, say) to window pixels, on the
// object's own page when it stands on a page at the top level (the view's current page is left as it was).
void PlacedToClientRect(CEditView* view, const CBasicObj* object, CRect& rect);

}  // namespace pellon
