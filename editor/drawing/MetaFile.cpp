/*
 * Turns Windows and enhanced metafiles into one kept form, enhanced-metafile bytes, which are then
 * played or archived. Loading picks a path by the bytes; a Windows metafile is converted at once,
 * while enhanced bytes pass through TakeEnhanced, as archived ones do. That step takes the
 * picture's box from m_header, so the header must be set before it runs. A load that returns false
 * leaves the previous picture and header in place.
 */
#include "editor/drawing/MetaFile.h"

#include <algorithm>
#include <optional>

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/WinMetaFile.h"
#include "platform/win/AtomicFile.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CMetaFile, platform::ArchiveObject, 2000)

namespace {

constexpr std::size_t kMaxMetafile = std::size_t{64} * 1024 * 1024;

// Reads little-endian, so the bytes D7 CD C6 9A give 0x9AC6CDD7. A read past the end gives 0
// instead of failing.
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

// Box coordinates may be negative: the bytes FF FF give -1, not 65535.
std::int16_t GetS16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(Get16(b, at)); }

// The box of a placeable header; none when the header bytes are zero.
std::optional<platform::PlaceableBox> BoxOf(const std::array<std::uint8_t, 24>& header) {
  const std::string h(header.begin(), header.end());
  if (Get32(h, 0) != CMetaFile::kPlaceableMagic) return std::nullopt;
  platform::PlaceableBox box;
  box.left = GetS16(h, 6);
  box.top = GetS16(h, 8);
  box.right = GetS16(h, 10);
  box.bottom = GetS16(h, 12);
  box.unitsPerInch = Get16(h, 14);
  return box;
}

}  // namespace

// The match is case-sensitive and not tied to the end of the name: "a.WMF" fails and "a.wmf.bak"
// passes.
bool IsMetafilePath(std::string_view path) {
  return path.find(".wmf") != std::string_view::npos || path.find(".emf") != std::string_view::npos;
}

CMetaFile::CMetaFile() = default;
CMetaFile::~CMetaFile() = default;

bool CMetaFile::LoadFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, &bytes, nullptr, kMaxMetafile)) return false;
  return LoadMetafile(bytes);
}

bool CMetaFile::LoadMetafile(const std::string& bytes) {
  return platform::IsEnhMetaFile(bytes) ? LoadEmf(bytes) : LoadWmf(bytes);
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
  const std::string_view wmf = std::string_view(bytes).substr(offset);
  if (!platform::IsWinMetaFile(wmf)) return false;
  // The size the header gives; a file that holds fewer bytes is refused.
  const std::size_t byteCount = 2 * static_cast<std::size_t>(Get32(bytes, offset + 6));
  // The header counts 16-bit words and is itself 18 bytes long. A count of 500 means 1000 bytes,
  // so with a placeable header the file needs at least 1022; bytes beyond that are dropped before
  // conversion.
  if (byteCount < 18 || wmf.size() < byteCount) return false;
  const std::optional<platform::PlaceableBox> box = BoxOf(header);
  std::string emf = platform::WinMetaFileToEnhanced(wmf.substr(0, byteCount), box ? &*box : nullptr);
  if (emf.empty()) return false;
  // Members change only after the conversion has succeeded.
  m_header = header;
  m_emf = std::move(emf);
  return true;
}

bool CMetaFile::LoadEmf(const std::string& bytes) {
  if (!platform::IsEnhMetaFile(bytes)) return false;
  // Clears a header left by an earlier load, whose box would otherwise be applied to this picture.
  m_header = {};
  TakeEnhanced(bytes);
  return true;
}

void CMetaFile::TakeEnhanced(std::string emf) {
  if (platform::OnlyCarriesWinMetaFile(emf)) {
    const std::optional<platform::PlaceableBox> box = BoxOf(m_header);
    std::string converted = platform::WinMetaFileToEnhanced(platform::CarriedWinMetaFile(emf), box ? &*box : nullptr);
    // If the conversion yields nothing, the original bytes are kept, so the stored picture is not
    // lost.
    if (!converted.empty()) emf = std::move(converted);
  }
  m_emf = std::move(emf);
}

std::string CMetaFile::CarriedWmf() const { return platform::CarriedWinMetaFile(m_emf); }

void CMetaFile::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.Write(m_header.data(), m_header.size());
    ar << static_cast<std::uint32_t>(m_emf.size());
    ar.Write(m_emf.data(), m_emf.size());
    return;
  }
  const std::string header = ar.ReadBytes(24);
  // Copies no more than was read, as the archive may return fewer than 24 bytes.
  std::copy_n(header.begin(), std::min<std::size_t>(24, header.size()), m_header.begin());
  std::uint32_t count = 0;
  ar >> count;
  TakeEnhanced(ar.ReadBytes(count));
}

void CMetaFile::Play(CDC* dc, const CRect& rect) const {
  if (dc == nullptr || m_emf.empty()) return;
  platform::PlayEnhMetaFile(*dc, m_emf, rect);
}

}  // namespace pellon
