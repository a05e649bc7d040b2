#pragma once
// CMetaFile: one vector picture of a metafile picture object. It reads Windows metafiles (.wmf, with or without
// the 22-byte placeable header) and keeps the picture as enhanced-metafile bytes, which is what the archive stores:
// the 24 header bytes (the placeable header as read, zero when there was none, and 2 bytes of padding), the byte
// count (uint32) and the enhanced-metafile bytes.
//
// No metafile facility exists on this platform. A loaded .wmf becomes an enhanced metafile of three records:
// the header, a comment that carries the whole Windows metafile (the form a converted Windows metafile has) and
// the end record. Stored enhanced-metafile bytes are kept as they are, so documents round-trip unchanged.
// Playing a picture that only carries a Windows metafile draws that metafile's common records (lines,
// rectangles, ellipses, polygons, pens and brushes); any other picture is played from its enhanced-metafile
// records.

#include <array>
#include <cstdint>
#include <string>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CMetaFile : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CMetaFile)

 public:
  static constexpr std::uint32_t kPlaceableMagic = 0x9AC6CDD7;

  CMetaFile();
  ~CMetaFile() override;

  void Serialize(platform::Archive& ar) override;

  bool LoadFile(const std::string& path);
  // The bytes of a .wmf file.
  bool LoadWmf(const std::string& bytes);
  // The bytes of an enhanced metafile (a picture stored in that form elsewhere); false for other bytes.
  bool LoadEmf(const std::string& bytes);
  // Plays the picture stretched over the rectangle (device coordinates).
  void Play(CDC* dc, const CRect& rect) const;

  bool HasPicture() const { return !m_emf.empty(); }
  const std::array<std::uint8_t, 24>& Header() const { return m_header; }
  const std::string& EnhancedBytes() const { return m_emf; }
  // The Windows metafile carried in the picture's comment; empty when there is none.
  std::string CarriedWmf() const;

 private:
  bool OnlyCarriesWmf() const;
  void PlayWmf(CDC* dc, const CRect& rect) const;

  std::array<std::uint8_t, 24> m_header{};
  std::string m_emf;
};

// An enhanced metafile that carries a Windows metafile in a comment record.
std::string WrapWmfAsEmf(const std::string& wmf);

}  // namespace pellon
