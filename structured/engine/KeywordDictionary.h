#pragma once
// The keyword dictionary beside the program: DICTS.INI names it, its packed index (DICTS/<name>.idx) lists the
// keywords with their pinyin initials and the byte range of each keyword's stored text in the data file
// (DICTS/<name>.dic). The stored texts are read only when a keyword is inserted.

#include <cstdint>
#include <string>
#include <vector>

#include "structured/model/TagText.h"

namespace structured {

// One keyword of the index.
struct KEYWORD_INDEX {
  char keyword[32] = {};
  char initials[16] = {};
  uint8_t flag = 0;
  uint8_t zero = 0;
  uint16_t number = 0;
  uint32_t start = 0;
  uint32_t end = 0;
};

class CKeywordDictionary {
 public:
  static constexpr size_t kHeaderSize = 52;
  static constexpr size_t kRecordSize = 68;
  // The longest stored text one keyword may have.
  static constexpr uint32_t kMaxTextSize = 16u * 1024 * 1024;

  // Reads DICTS.INI in the folder and the index of its first dictionary; an empty dictionary on any failure.
  void Load(const std::string& folder);
  // Reads an unpacked index (header and records).
  void ReadIndex(std::string_view bytes);

  int GetCount() const { return static_cast<int>(records_.size()); }
  const KEYWORD_INDEX& GetAt(int index) const { return records_[static_cast<size_t>(index)]; }
  // The index of a keyword, or -1.
  int Find(const std::string& keyword) const;
  // The stored text of a keyword (unpacked when it is stored packed); false when there is none.
  bool ReadText(const std::string& keyword, std::string& text) const;
  const std::string& GetDataPath() const { return dataPath_; }

 private:
  std::vector<KEYWORD_INDEX> records_;
  StringMap map_;
  std::string dataPath_;
};

}  // namespace structured
