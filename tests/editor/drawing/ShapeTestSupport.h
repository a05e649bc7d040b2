/*
 * PaintObject draws on a white canvas, so pixels the object leaves alone still pass IsWhite, and
 * both colour checks want an exact match at a point inside the image. StoreObject and LoadObject
 * are the two halves of a round trip.
 */
#pragma once
// Shared helpers of the drawing-object tests: a document with a view, painting one object into an image, and
// archive round trips.

#include <QImage>
#include <memory>
#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon::test {

inline QImage PaintObject(CBasicObj& object, CTableView& view, int width = 400, int height = 300) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  platform::DeviceContext dc(image);
  object.Draw(&view, &dc);
  return image;
}

inline bool IsColor(const QImage& image, int x, int y, COLORREF color) {
  return image.pixel(x, y) == platform::ToQColor(color).rgb();
}

inline bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

inline std::string StoreObject(const CBasicObj& object) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObject(&object);
  return ar.TakeBytes();
}

template <class T>
std::unique_ptr<T> LoadObject(std::string bytes) {
  platform::Archive ar = platform::Archive::Loading(std::move(bytes));
  std::unique_ptr<CBasicObj> object = ar.ReadOwnedObject<CBasicObj>();
  // An object of another class, or none at all, gives null, and the unique_ptr still owns and
  // deletes it. Ownership is released only once the cast is known to succeed.
  if (dynamic_cast<T*>(object.get()) == nullptr) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

}  // namespace pellon::test
