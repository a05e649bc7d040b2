#pragma once
// Windows metafiles (.wmf): the 16-bit record stream of older vector pictures. No device plays them directly; a
// Windows metafile is converted into an enhanced metafile once, and that is what is kept and played:
//
//   const std::string emf = platform::WinMetaFileToEnhanced(wmf, &box);  // box: the placeable header's, or null
//   platform::PlayEnhMetaFile(dc, emf, rect);
//
// The enhanced metafile made is the header, a comment record that carries the Windows metafile as it was given
// (so that it can be had back unchanged), the picture's mapping, the converted records and the end record. The
// picture's window (its first window origin and extent, else the placeable box, else the box of what it draws)
// is mapped onto the frame, so the picture fills whatever rectangle it is played into. A picture of no size whose
// bitmap has no size either (as some writers give a picture that is only a bitmap) shows the bitmap whole.
//
// Converted: lines, poly-lines, polygons and poly-polygons, rectangles, rounded rectangles, ellipses, arcs, chords
// and pies, text (plain and with options, its spacing kept), device-independent bitmaps (stretched, copied and
// pattern operations), pens, brushes (pattern brushes too) and fonts, the text and background settings, window
// origin and extent, saving and restoring the state and clip rectangles. Every object a record creates takes its
// place in the object table, so the objects selected after one that is not drawn (a palette, a region) stay
// right. Other records are passed over. The picture ends where its bytes end: at the end record, at a record whose
// size leaves the bytes or at a record whose counts leave the record.

#include <string>
#include <string_view>

#include "platform/gdi/Geometry.h"

namespace platform {

inline constexpr std::uint32_t kPlaceableMetafileMagic = 0x9AC6CDD7;

// The box of a placeable header (metafile units) and its units per inch.
struct PlaceableBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int unitsPerInch = 1440;
};

// Whether the bytes start with a Windows metafile header (18 bytes, of a memory or a disk metafile).
bool IsWinMetaFile(std::string_view bytes);

// The enhanced metafile made from a Windows metafile (its 18-byte header and its records, no placeable header);
// empty when the bytes are no Windows metafile.
std::string WinMetaFileToEnhanced(std::string_view wmf, const PlaceableBox* placeable = nullptr);

// The Windows metafile that an enhanced metafile carries in its comment record; empty when it carries none.
std::string CarriedWinMetaFile(std::string_view emf);

// Whether the enhanced metafile has nothing but its header, comments and end record (the form older documents
// stored a Windows metafile in).
bool OnlyCarriesWinMetaFile(std::string_view emf);

}  // namespace platform
