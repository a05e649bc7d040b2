#include "editor/drawing/MetaFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/win/AtomicFile.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CMetaFile, platform::ArchiveObject, 2000)

namespace {

constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr std::uint32_t kEmrGdiComment = 70;
constexpr std::uint32_t kCommentIdentifier = 0x43494447;  // "GDIC"
constexpr std::uint32_t kCommentWindowsMetafile = 0x80000001;
constexpr std::size_t kMaxMetafile = std::size_t{64} * 1024 * 1024;

std::uint32_t Get32(const std::string& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t Get16(const std::string& b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::int16_t GetS16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(Get16(b, at)); }

void Put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WrapWmfAsEmf(const std::string& wmf) {
  std::string comment;
  Put32(comment, kCommentIdentifier);
  Put32(comment, kCommentWindowsMetafile);
  Put32(comment, 0x300);  // version of the carried metafile
  Put32(comment, 0);      // checksum
  Put32(comment, 0);      // flags
  Put32(comment, static_cast<std::uint32_t>(wmf.size()));
  comment += wmf;
  while (comment.size() % 4 != 0) comment.push_back('\0');

  const std::uint32_t headerSize = 88;
  const std::uint32_t commentSize = 12 + static_cast<std::uint32_t>(comment.size());
  const std::uint32_t eofSize = 20;
  std::string emf;
  Put32(emf, kEmrHeader);
  Put32(emf, headerSize);
  for (int i = 0; i < 8; ++i) Put32(emf, 0);  // bounds and frame
  Put32(emf, 0x464D4520);                     // " EMF"
  Put32(emf, 0x10000);
  Put32(emf, headerSize + commentSize + eofSize);
  Put32(emf, 3);  // records
  Put32(emf, 1);  // handles (16 bits) and reserved
  for (int i = 0; i < 7; ++i) Put32(emf, 0);  // description, palette, device and millimetre sizes
  Put32(emf, kEmrGdiComment);
  Put32(emf, commentSize);
  Put32(emf, static_cast<std::uint32_t>(comment.size()));
  emf += comment;
  Put32(emf, kEmrEof);
  Put32(emf, eofSize);
  Put32(emf, 0);
  Put32(emf, 16);
  Put32(emf, eofSize);
  return emf;
}

CMetaFile::CMetaFile() = default;
CMetaFile::~CMetaFile() = default;

bool CMetaFile::LoadFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, &bytes, nullptr, kMaxMetafile)) return false;
  return LoadWmf(bytes);
}

bool CMetaFile::LoadWmf(const std::string& bytes) {
  if (bytes.size() < 4) return false;
  std::size_t offset = 0;
  std::array<std::uint8_t, 24> header{};
  if (Get32(bytes, 0) == kPlaceableMagic) {
    if (bytes.size() < 22) return false;
    std::copy_n(bytes.begin(), 22, header.begin());
    offset = 22;
  }
  if (bytes.size() < offset + 18) return false;
  const std::uint16_t type = Get16(bytes, offset);
  if (type != 1 && type != 2) return false;
  const std::size_t byteCount = 2 * static_cast<std::size_t>(Get32(bytes, offset + 6));
  if (byteCount < 18 || bytes.size() < offset + byteCount) return false;
  m_header = header;
  m_emf = WrapWmfAsEmf(bytes.substr(offset, byteCount));
  return true;
}

std::string CMetaFile::CarriedWmf() const {
  std::size_t at = 0;
  while (at + 8 <= m_emf.size()) {
    const std::uint32_t type = Get32(m_emf, at);
    const std::uint32_t size = Get32(m_emf, at + 4);
    if (size < 8 || at + size > m_emf.size()) break;
    if (type == kEmrGdiComment && Get32(m_emf, at + 12) == kCommentIdentifier &&
        Get32(m_emf, at + 16) == kCommentWindowsMetafile) {
      const std::uint32_t length = Get32(m_emf, at + 32);
      if (36 + static_cast<std::size_t>(length) <= size) return m_emf.substr(at + 36, length);
    }
    if (type == kEmrEof) break;
    at += size;
  }
  return {};
}

void CMetaFile::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.Write(m_header.data(), m_header.size());
    ar << static_cast<std::uint32_t>(m_emf.size());
    ar.Write(m_emf.data(), m_emf.size());
    return;
  }
  const std::string header = ar.ReadBytes(24);
  std::copy_n(header.begin(), std::min<std::size_t>(24, header.size()), m_header.begin());
  std::uint32_t count = 0;
  ar >> count;
  m_emf = ar.ReadBytes(count);
}

namespace {

// The drawing objects that a played metafile makes.
struct PlayObject {
  bool isPen = false;
  platform::Pen pen;
  platform::Brush brush;
};

}  // namespace

bool CMetaFile::OnlyCarriesWmf() const {
  std::size_t at = 0;
  while (at + 8 <= m_emf.size()) {
    const std::uint32_t type = Get32(m_emf, at);
    const std::uint32_t size = Get32(m_emf, at + 4);
    if (size < 8 || at + size > m_emf.size() || type == kEmrEof) break;
    if (type != kEmrHeader && type != kEmrGdiComment) return false;
    at += size;
  }
  return !CarriedWmf().empty();
}

void CMetaFile::Play(CDC* dc, const CRect& rect) const {
  if (dc == nullptr || m_emf.empty()) return;
  // A picture read from a .wmf file is drawn from the metafile it carries; every other picture from its records.
  if (OnlyCarriesWmf()) {
    PlayWmf(dc, rect);
  } else {
    platform::PlayEnhMetaFile(*dc, m_emf, rect);
  }
}

bool CMetaFile::LoadEmf(const std::string& bytes) {
  if (!platform::IsEnhMetaFile(bytes)) return false;
  m_header = {};
  m_emf = bytes;
  return true;
}

void CMetaFile::PlayWmf(CDC* dc, const CRect& rect) const {
  const std::string wmf = CarriedWmf();
  if (wmf.size() < 18) return;
  const std::size_t headerWords = Get16(wmf, 2);
  std::size_t at = 2 * headerWords;
  // The picture's own coordinates: the window, else the placeable bounding box.
  int orgX = 0, orgY = 0, extX = 0, extY = 0;
  if (Get32(std::string(m_header.begin(), m_header.end()), 0) == kPlaceableMagic) {
    const std::string h(m_header.begin(), m_header.end());
    orgX = GetS16(h, 6);
    orgY = GetS16(h, 8);
    extX = GetS16(h, 10) - orgX;
    extY = GetS16(h, 12) - orgY;
  }
  std::vector<std::optional<PlayObject>> objects;
  const platform::Pen oldPen = dc->GetCurrentPen();
  const platform::Brush oldBrush = dc->GetCurrentBrush();
  auto mapX = [&](int x) { return extX == 0 ? rect.left + x : rect.left + (x - orgX) * rect.Width() / extX; };
  auto mapY = [&](int y) { return extY == 0 ? rect.top + y : rect.top + (y - orgY) * rect.Height() / extY; };
  auto points = [&](std::size_t p, int count) {
    std::vector<CPoint> list;
    for (int i = 0; i < count && p + 4 * static_cast<std::size_t>(i) + 4 <= wmf.size(); ++i) {
      list.emplace_back(mapX(GetS16(wmf, p + 4 * static_cast<std::size_t>(i))),
                        mapY(GetS16(wmf, p + 4 * static_cast<std::size_t>(i) + 2)));
    }
    return list;
  };
  auto addObject = [&objects](PlayObject object) {
    for (auto& slot : objects) {
      if (!slot) {
        slot = object;
        return;
      }
    }
    objects.emplace_back(object);
  };
  while (at + 6 <= wmf.size()) {
    const std::size_t size = 2 * static_cast<std::size_t>(Get32(wmf, at));
    const std::uint16_t function = Get16(wmf, at + 4);
    if (function == 0 || size < 6 || at + size > wmf.size()) break;
    const std::size_t p = at + 6;
    switch (function) {
      case 0x020B: orgY = GetS16(wmf, p); orgX = GetS16(wmf, p + 2); break;
      case 0x020C: extY = GetS16(wmf, p); extX = GetS16(wmf, p + 2); break;
      case 0x0214: dc->MoveTo(mapX(GetS16(wmf, p + 2)), mapY(GetS16(wmf, p))); break;
      case 0x0213: dc->LineTo(mapX(GetS16(wmf, p + 2)), mapY(GetS16(wmf, p))); break;
      case 0x041B:
      case 0x0418: {
        const int b = mapY(GetS16(wmf, p)), r = mapX(GetS16(wmf, p + 2));
        const int t = mapY(GetS16(wmf, p + 4)), l = mapX(GetS16(wmf, p + 6));
        if (function == 0x041B) {
          dc->Rectangle(l, t, r, b);
        } else {
          dc->Ellipse(l, t, r, b);
        }
        break;
      }
      case 0x0324:
      case 0x0325: {
        const std::vector<CPoint> list = points(p + 2, GetS16(wmf, p));
        if (list.empty()) break;
        if (function == 0x0324) {
          dc->Polygon(list.data(), static_cast<int>(list.size()));
        } else {
          dc->Polyline(list.data(), static_cast<int>(list.size()));
        }
        break;
      }
      case 0x02FA: {
        PlayObject pen;
        pen.isPen = true;
        const int width = std::max(1, GetS16(wmf, p + 2) * std::max(rect.Width(), 1) / std::max(extX, 1));
        pen.pen = platform::Pen(Get16(wmf, p), width, Get32(wmf, p + 6) & 0xFFFFFF);
        addObject(pen);
        break;
      }
      case 0x02FC: {
        PlayObject brush;
        const std::uint16_t style = Get16(wmf, p);
        const COLORREF color = Get32(wmf, p + 2) & 0xFFFFFF;
        brush.brush = style == 1 ? platform::Brush::Null()
                      : style == 2 ? platform::Brush::Hatched(Get16(wmf, p + 6), color)
                                   : platform::Brush::Solid(color);
        addObject(brush);
        break;
      }
      case 0x012D: {
        const std::size_t index = Get16(wmf, p);
        if (index < objects.size() && objects[index]) {
          if (objects[index]->isPen) {
            dc->SelectObject(objects[index]->pen);
          } else {
            dc->SelectObject(objects[index]->brush);
          }
        }
        break;
      }
      case 0x01F0: {
        const std::size_t index = Get16(wmf, p);
        if (index < objects.size()) objects[index].reset();
        break;
      }
      default:
        break;
    }
    at += size;
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

}  // namespace pellon
