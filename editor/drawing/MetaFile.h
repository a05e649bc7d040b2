#pragma once
// CMetaFile: one vector picture of a metafile picture object. It reads Windows metafiles (.wmf, with or without
// the 22-byte placeable header) and enhanced metafiles (.emf), and keeps the picture as enhanced-metafile bytes,
// which is what the archive stores: the 24 header bytes (the placeable header as read, zero when there was none,
// and 2 bytes of padding), the byte count (uint32) and the enhanced-metafile bytes.
//
// A loaded .wmf is converted into an enhanced metafile at once (platform/gdi/WinMetaFile.h): a comment record
// carries the whole Windows metafile and the converted records follow, so any reader of the stored picture can
// draw it. Stored enhanced-metafile bytes are kept as they are, so documents round-trip unchanged, except a
// picture stored by older builds that only carries its Windows metafile: it is converted when it is read, and
// stored with its records from then on.
//
// A metafile whose size says more than its bytes hold keeps the bytes there are: the picture ends where they end.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

  // A .wmf or .emf file (told by its bytes, not its name).
  bool LoadFile(const std::string& path);
  // The bytes of a .wmf file.
  bool LoadWmf(const std::string& bytes);
  // The bytes of an enhanced metafile (a picture stored in that form elsewhere); false for other bytes.
  bool LoadEmf(const std::string& bytes);
  // The bytes of a .wmf or an .emf file.
  bool LoadMetafile(const std::string& bytes);
  // Plays the picture stretched over the rectangle (device coordinates).
  void Play(CDC* dc, const CRect& rect) const;

  bool HasPicture() const { return !m_emf.empty(); }
  const std::array<std::uint8_t, 24>& Header() const { return m_header; }
  const std::string& EnhancedBytes() const { return m_emf; }
  // The Windows metafile carried in the picture's comment; empty when there is none.
  std::string CarriedWmf() const;

 private:
  // Keeps the enhanced metafile, converting one that only carries a Windows metafile.
  void TakeEnhanced(std::string emf);

  std::array<std::uint8_t, 24> m_header{};
  std::string m_emf;
};

// Whether a picture path names a metafile: it contains ".wmf" or ".emf" (searched as written).
bool IsMetafilePath(std::string_view path);

}  // namespace pellon
