// The work form's record database: an SQLite file beside the document whose first table holds the records the
// work form steps through (read and changed through RecordFile.h).

#include <optional>

#include "editor/model/PellonData.h"
#include "editor/model/RecordFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"
#include "platform/text/Cp936.h"

namespace pellon {

std::string CWorkForm::GetFormDatabasePath(const CPellonData* document) const {
  const std::string path = document != nullptr ? document->GetPathName() : std::string();
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return {};
  // The work form's name comes from the document: it must stay a plain file name inside the folder.
  const std::string& name = GetName();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos) {
    return {};
  }
  // The document's path is a file-system path; the work form's name is text of the document.
  return path.substr(0, slash + 1) + path.substr(slash + 1, dot - slash - 1) + ".files/" + platform::Cp936ToUtf8(name) +
         ".db";
}

int CWorkForm::GetRecordCount(CEditView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadRecordTable(GetFormDatabasePath(document));
  return table ? static_cast<int>(table->rows.size()) : 0;
}

void CWorkForm::OpenRecordDatabase(CEditView* view, int index) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadRecordTable(GetFormDatabasePath(document));
  if (!table) return;
  const int count = static_cast<int>(table->rows.size());
  if (index >= 0 && index < count) m_curRecord = index;
  if (m_curRecord < 0) m_curRecord = 0;
  if (m_curRecord >= count) {
    m_curRecord = count - 1;
  } else if (index == kLastRecord) {
    m_curRecord = count - 1;
  }
  LoadRecordValues(view);
}

void CWorkForm::LoadRecordValues(CEditView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : GetDocument();
  const std::optional<RecordTable> table = ReadRecordTable(GetFormDatabasePath(document));
  if (!table) return;
  const bool inside = m_curRecord >= 0 && m_curRecord < static_cast<int>(table->rows.size());
  for (size_t f = 0; f < table->fields.size(); ++f) {
    const std::string value = inside ? table->rows[static_cast<size_t>(m_curRecord)][f] : std::string();
    for (CTablePage* page : m_pages) page->SetFieldValue(view, table->fields[f], value);
  }
}

}  // namespace pellon
