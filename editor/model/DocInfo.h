#pragma once
// CDocInfo: the descriptive information of a document (title, author, company, ...), its file version and the
// revision settings. One lives among the document-level objects of the document.
//
// Archive form (schema 2002; 2000 and 2001 are read): the file version as a 4-byte float, the eight texts in
// reverse order (remarks, keywords, category, last modifier, company, author, reserved text, title), then from
// 2001 on the object array and the revision state (int32), from 2002 on the revision styles (text).

#include <memory>
#include <string>
#include <vector>

#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CDocInfo : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CDocInfo)

 public:
  CDocInfo();
  ~CDocInfo() override;
  void Serialize(platform::Archive& ar) override;

  std::string m_title;
  std::string m_reserved;
  std::string m_author;
  std::string m_company;
  std::string m_lastModifier;
  std::string m_category;
  std::string m_keywords;
  std::string m_remarks;
  float m_fileVersion = 1.0f;
  // Stored and read back; nothing puts objects here. Owned.
  std::vector<std::unique_ptr<platform::ArchiveObject>> m_objects;
  int m_emendState = 0;
  std::string m_curUser;      // not stored
  std::string m_emendStyles;  // XML text of the users' revision styles
};

}  // namespace pellon
