/*
 * Stores and loads the document information in one fixed field order, with a single list of text
 * pointers serving both directions. Fields that an older schema lacks keep the values the object
 * already had.
 */
#include "editor/model/DocInfo.h"

#include "platform/archive/Archive.h"

namespace pellon {

// A field added to Serialize needs a higher number here and a matching schema test when loading.
PLATFORM_IMPLEMENT_SERIAL(CDocInfo, platform::ArchiveObject, 2002)

CDocInfo::CDocInfo() = default;
CDocInfo::~CDocInfo() = default;

void CDocInfo::Serialize(platform::Archive& ar) {
  std::string* texts[] = {&m_remarks, &m_keywords, &m_category, &m_lastModifier,
                          &m_company, &m_author,   &m_reserved, &m_title};
  if (ar.IsStoring()) {
    ar << m_fileVersion;
    for (const std::string* text : texts) ar << *text;
    ar.WriteObjectArray(m_objects);
    ar << static_cast<std::int32_t>(m_emendState);
    ar << m_emendStyles;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  ar >> m_fileVersion;
  for (std::string* text : texts) ar >> *text;
  if (schema >= 2001) {
    m_objects.clear();
    ar.ReadOwnedObjectArray(m_objects);
    std::int32_t state = 0;
    ar >> state;
    m_emendState = state;
  }
  if (schema >= 2002) ar >> m_emendStyles;
}

}  // namespace pellon
