// Revisions and authorship of the current document, its section version and author records, and the four
// document-information blocks of the engine.

#include <unistd.h>

#include <ctime>

#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/NativeReader.h"

namespace structured {

namespace {

// Keeps the revision, section record and information block data of the current document on behalf
// of the host. Calls that alter stored data go to the body or to one of the engine's string maps,
// and call NoteStoredChange only once the change is accepted, so a refused call leaves no change
// noted. Information blocks are reached by kind through DocInfoBlock, which the setters, the
// getter and the tag writer share. The time and host name helpers stamp revisions that are created
// here rather than read back.
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string HostName() {
  char name[200] = {};
  // One byte less than the zeroed buffer is offered, so a name cut to fit still ends in a zero.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

// An id of 0 or less asks for a new revision: after last id 7 it becomes 8, stamped with the
// present time and this host, and extent is ignored. A positive id keeps its number and takes its
// stamp from extent. The result is the id used, or -1 when there is no document or the body
// refuses the revision.
int CEditEngine::SetRevisalInfo(int revisionId, int authorization, const std::string& userName,
                                const std::string& userCode, const std::string& extent) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return -1;
  std::string time, terminal;
  if (revisionId <= 0) {
    revisionId = body->GetLastRevisionId() + 1;
    time = LocalTimeText();
    terminal = HostName();
  } else if (const size_t semicolon = extent.find(';'); semicolon != std::string::npos) {
    // The first semicolon parts time from terminal: "T;H;2" gives "T" and "H;2". Without one both
    // stay empty.
    time = extent.substr(0, semicolon);
    terminal = extent.substr(semicolon + 1);
  }
  if (!body->AddRevision(revisionId, authorization, userName, userCode, time, terminal, body->GetCurrentFragment())) {
    return -1;
  }
  NoteStoredChange();
  return revisionId;
}

// Foretells the id SetRevisalInfo would give a new revision but reserves nothing: two calls in a
// row give the same number.
int CEditEngine::GetNextRevisionId() const {
  const CDocBody* body = GetCurrentDocument();
  return body != nullptr ? body->GetLastRevisionId() + 1 : 1;
}

int CEditEngine::GetCurrentAuthorization() const {
  const CDocBody* body = GetCurrentDocument();
  return body != nullptr ? body->GetCurrentAuthorization() : 0;
}

int CEditEngine::GetFragmentId() const {
  const CDocBody* body = GetCurrentDocument();
  return body != nullptr ? body->GetCurrentFragment() : 0;
}

// Later revisions are filed under this fragment, because SetRevisalInfo passes the body's current
// one. The switch itself isn't noted as a stored change.
void CEditEngine::SetFragmentId(int fragment) {
  if (CDocBody* body = GetCurrentDocument()) body->SetCurrentFragment(fragment);
}

bool CEditEngine::ShowRevisionHistory() {
  CDocBody* body = GetCurrentDocument();
  // The list is offered for a single open document that may be edited; merged documents and
  // read-only mode are refused.
  if (body == nullptr || GetDocumentCount() != 1 || IsReadOnlyMode()) return false;
  if (window_ != nullptr) window_->ShowRevisionList(body->GetRevisionListRows());
  UpdateView(1);
  return true;
}

bool CEditEngine::SetSectionRecordValue(int kind, const std::string& subclassName, const std::string& itemName,
                                        const std::string& key, const std::string& value) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || !IsStorableName(key) || !body->SetSectionItem(kind, subclassName, itemName, key, value)) {
    return false;
  }
  NoteStoredChange();
  return true;
}

bool CEditEngine::RemoveSectionRecord(int kind, const std::string& subclassName, const std::string& itemName) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || !body->RemoveSectionItem(kind, subclassName, itemName)) return false;
  NoteStoredChange();
  return true;
}

bool CEditEngine::RemoveSectionRecords(int kind, const std::string& subclassName) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || !body->RemoveSectionItems(kind, subclassName)) return false;
  NoteStoredChange();
  return true;
}

bool CEditEngine::ClearSectionRecords(int kind) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || !body->ClearSectionItems(kind)) return false;
  NoteStoredChange();
  return true;
}

// Returns the engine's own map, not a copy, so callers change it in place. The order of kinds must
// match the order of the tag codes, because WriteDocInfoElement derives the kind from the code.
StringMap* CEditEngine::DocInfoBlock(int kind) {
  switch (kind) {
    case 0: return &customerInfo;
    case 1: return &documentInfo;
    case 2: return &institution;
    case 3: return &docAuthor;
    default: return nullptr;
  }
}

bool CEditEngine::SetDocInfo(int kind, const std::string& key, const std::string& value) {
  StringMap* block = DocInfoBlock(kind);
  // A key the record cannot store is refused here rather than left out of the next save.
  if (block == nullptr || !IsStorableName(key)) return false;
  (*block)[key] = value;
  NoteStoredChange();
  return true;
}

std::string CEditEngine::GetDocInfo(int kind, const std::string& key) {
  StringMap* block = DocInfoBlock(kind);
  return block != nullptr ? MapValue(*block, key) : std::string();
}

bool CEditEngine::ClearDocInfo(int kind) {
  StringMap* block = DocInfoBlock(kind);
  if (block == nullptr) return false;
  // Emptiness is tested before the clear: a block that held nothing is no change to save, though
  // the call still succeeds.
  if (!block->empty()) NoteStoredChange();
  block->clear();
  return true;
}

std::string CEditEngine::WriteDocInfoElement(int tagCode) {
  static const std::pair<int, const char*> kTags[] = {
      {TAG_CUSTOMERINFO, "customerinfo"}, {TAG_DOCUMENTINFO, "documentinfo"},
      {TAG_INSTITUTION, "institution"}, {TAG_DOCAUTHOR, "docauthor"}};
  for (const auto& [code, name] : kTags) {
    if (code != tagCode) continue;
    std::string attributes;
    // The tag codes must run on from TAG_CUSTOMERINFO without a gap: that tag gives kind 0, the
    // next kind 1. A code outside kinds 0 to 3 would make DocInfoBlock return null, which is
    // dereferenced here.
    for (const auto& [key, value] : *DocInfoBlock(code - TAG_CUSTOMERINFO)) {
      // A name that cannot stand as an attribute name could not be read back: it is left out.
      if (!IsStorableName(key)) continue;
      attributes += AttrText(key, value);
    }
    // A block with no attribute to write yields no element at all, the same empty text as an
    // unknown tag.
    return attributes.empty() ? std::string() : std::string("<") + name + attributes + "/>";
  }
  return {};
}

}  // namespace structured
