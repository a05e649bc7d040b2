/*
 * Holds the in-memory state of one structured record and answers the nodes' questions about it.
 * Sections are created on first request and sized from the page setting; the edit area then picks
 * the one that receives undo actions and selection changes. Mode, caret and display switches come
 * from the host, resolution and line height from the window. Either pointer may be null, and then
 * a fixed default answers or nothing happens. Page metrics all pass through one conversion from
 * millimetres to pixels.
 */
#include "structured/model/DocBody.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "structured/model/BodyHost.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

// Copies text into a fixed field, cut so that no double-byte character is split and the NUL fits.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  // Walks whole characters and stops before the one that would leave no byte for the NUL. With N =
  // 9 and 7 bytes taken, a 2-byte character gives 9 > 8 and is dropped whole.
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = platform::CharLengthAt(text, end);
    if (end + length > N - 1) break;
    end += length;
  }
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), end);
}

}  // namespace

CDocBody::CDocBody(CBodyHost* host, CEditWndBase* window, const CPageSetting& pageSetting)
    : host_(host), window_(window), pageSetting_(pageSetting) {}

CDocBody::~CDocBody() {
  queuedLayout_.clear();  // the lines go with their sections
  // Pages are cut from content lines, so they go before the section that holds those lines.
  ClearPages();
  sectionVersions_.clear();
  sectionAuthors_.clear();
  delete content_;
  delete header_;
  delete footer_;
  delete fixHeader_;
}

// Sizes are read from the page setting at this moment, so a later change of the setting does not
// reach a section already made. Each section gets its own undo buffer, which keeps header edits
// apart from content edits.
void CDocBody::InitSection(CSectionObj* section, int height) {
  section->SetWidth(GetContentWidthPx());
  section->SetHeight(height);
  section->SetUndoBuffer(new CUndoBuffer());
}

CContentSection* CDocBody::CreateContentSection() {
  if (content_ == nullptr) {
    content_ = new CContentSection(this);
    InitSection(content_, GetContentHeightPx());
  }
  return content_;
}

// Creates the fixed header when there is none, so merely asking gives the record one; HasFixHeader
// tests without creating. The header and footer getters work the same way.
CFixHeaderSection* CDocBody::GetFixHeader() {
  if (fixHeader_ == nullptr) {
    fixHeader_ = new CFixHeaderSection(this);
    InitSection(fixHeader_, GetHeaderHeightPx());
  }
  return fixHeader_;
}

CHeaderSection* CDocBody::GetHeader() {
  if (header_ == nullptr) {
    header_ = new CHeaderSection(this);
    InitSection(header_, GetHeaderHeightPx());
  }
  return header_;
}

CFooterSection* CDocBody::GetFooter() {
  if (footer_ == nullptr) {
    footer_ = new CFooterSection(this);
    InitSection(footer_, GetFooterHeightPx());
  }
  return footer_;
}

// Returns the stored pointer without creating anything, so the result is null while the chosen
// section does not exist and callers must test it.
CSectionObj* CDocBody::GetActiveSection() const {
  switch (editArea_) {
    case NODE_HEADER: return header_;
    case NODE_FOOTER: return footer_;
    case NODE_FIXHEADER: return fixHeader_;
    default: return content_;
  }
}

CUndoBuffer* CDocBody::GetActiveUndoBuffer() const {
  CSectionObj* section = GetActiveSection();
  return section != nullptr ? section->GetUndoBuffer() : nullptr;
}

void CDocBody::AddUndoAction(CUndoAction* action) {
  CUndoBuffer* buffer = GetActiveUndoBuffer();
  if (buffer == nullptr) {
    // The caller gives the action away in either case and must not touch it after the call.
    delete action;
    return;
  }
  buffer->AddAction(action);
}

CUndoAction* CDocBody::GetLastUndoAction() const {
  CUndoBuffer* buffer = GetActiveUndoBuffer();
  return buffer != nullptr ? buffer->GetExtendable() : nullptr;
}

int CDocBody::TakeUndoStepStart(bool clear) {
  CSectionObj* section = GetActiveSection();
  return section != nullptr ? section->TakeUndoStepStart(clear) : 0;
}

void CDocBody::CollapseSelectionAtCaret() {
  CSectionObj* section = GetActiveSection();
  if (section == nullptr || !section->HasSelection()) return;
  section->SetCaretPos(GetCaretPos(), false);
}

int CDocBody::GetDocMode() const { return host_ != nullptr ? host_->GetDocMode() : DOCMODE_EDIT; }

bool CDocBody::AddRevision(int id, int authorization, const std::string& name, const std::string& code,
                           const std::string& time, const std::string& terminal, int fragment) {
  // Only positive ids must be unique; records with id 0 may repeat, and lookups by id skip them.
  if (id > 0) {
    for (const REVISION& record : revisions_) {
      if (record.id == id) return false;
    }
  }
  REVISION record;
  // A negative fragment stands for the current one. All three numbers are kept in 16 bits and must
  // lie within 0 to 65535 to be stored unchanged.
  record.id = static_cast<uint16_t>(id);
  record.authorization = static_cast<uint16_t>(authorization);
  record.fragmentId = static_cast<uint16_t>(fragment < 0 ? currentFragment_ : fragment);
  CopyField(record.name, name);
  CopyField(record.code, code);
  CopyField(record.time, time);
  CopyField(record.terminal, terminal);
  revisions_.push_back(record);
  return true;
}

// Searches from the newest record back, so the last one added for the current fragment wins: with
// fragments 0, 1, 0 holding ids 4, 5, 6 and fragment 0 current, the answer is 6. The cast matches
// the 16 bits in which the record keeps its fragment.
int CDocBody::FindRevisionId() const {
  for (auto it = revisions_.rbegin(); it != revisions_.rend(); ++it) {
    if (it->fragmentId == static_cast<uint16_t>(currentFragment_)) return it->id;
  }
  return 0;
}

int CDocBody::GetCurrentAuthorization() const {
  for (auto it = revisions_.rbegin(); it != revisions_.rend(); ++it) {
    if (it->fragmentId == static_cast<uint16_t>(currentFragment_)) return it->authorization;
  }
  return 0;
}

int CDocBody::GetLastRevisionId() const { return revisions_.empty() ? 0 : revisions_.back().id; }

int CDocBody::GetRevisionAuthorization(int id) const {
  if (id <= 0) return 0;
  for (const REVISION& record : revisions_) {
    if (record.id == id) return record.authorization;
  }
  return 0;
}

std::string CDocBody::GetRevisionText(int id) const {
  for (const REVISION& record : revisions_) {
    if (record.id == id && id > 0) {
      return std::string(record.name) + " " + record.code + " " + record.time + " " + record.terminal;
    }
  }
  return {};
}

std::string CDocBody::GetRevisionInfo(int id) const {
  for (const REVISION& record : revisions_) {
    if (record.id == id && id > 0) {
      // The fixed words take 58 characters, the text fields at most 8 + 8 + 19 + 33 = 68 and the
      // two numbers at most 5 each, 136 in all, so nothing is cut.
      char text[256];
      std::snprintf(text, sizeof text, "authorization=%d,name=%s,usercode=%s,time=%s,terminal=%s,fragmentID=%d",
                    record.authorization, record.name, record.code, record.time, record.terminal,
                    record.fragmentId);
      return text;
    }
  }
  return {};
}

CCursorPos CDocBody::GetCaretPos() const {
  CCursorPos pos;
  if (host_ != nullptr) host_->GetCaretPos(pos);
  return pos;
}

bool CDocBody::IsCurrentElement(const CElement* element) const {
  return host_ != nullptr && host_->IsCurrentElement(element);
}

void CDocBody::ForgetCurrentElement() {
  if (host_ != nullptr) host_->SetCurrentElement(nullptr, 0);
}

void CDocBody::RelayoutElement(CFieldElement* element) {
  if (host_ != nullptr) host_->RelayoutElement(element);
}

void CDocBody::UpdateView(int invalidate) {
  if (host_ != nullptr) host_->UpdateView(invalidate);
}

void CDocBody::StartUserAction() {
  if (host_ != nullptr) {
    host_->StartUserAction();
  } else if (CSectionObj* section = GetActiveSection()) {
    // Without a host the flag is set on the active section directly; TakeUndoStepStart later reads
    // it and clears it when asked.
    section->SetUndoStepStart(1);
  }
}

int CDocBody::GetEndMarkSwitch() const { return host_ != nullptr ? host_->GetEndMarkSwitch() : 0; }
int CDocBody::GetTitleLocatorSwitch() const { return host_ != nullptr ? host_->GetTitleLocatorSwitch() : 0; }
int CDocBody::GetLayerSwitch() const { return host_ != nullptr ? host_->GetLayerSwitch() : 0; }
int CDocBody::GetCleanCopySwitch() const { return host_ != nullptr ? host_->GetCleanCopySwitch() : 0; }
int CDocBody::GetShowBlockText() const { return host_ != nullptr ? host_->GetShowBlockText() : 0; }
uint32_t CDocBody::GetHyperlinkColor() const { return host_ != nullptr ? host_->GetHyperlinkColor() : 0x3399CC; }

void CDocBody::FireSelectKeyword() {
  if (window_ != nullptr) window_->FireControlEvent(0);
}

void CDocBody::GetWindowBottomRight(int& right, int& bottom) const {
  right = 0;
  bottom = 0;
  if (window_ != nullptr) window_->GetClientBottomRight(right, bottom);
}

void CDocBody::ReturnFocusToParent() {
  if (window_ != nullptr) window_->ReturnFocusToParent();
}

void CDocBody::SetPrintScale(int screenX, int screenY, int printerX, int printerY) {
  // Values below 1 become 1, because the screen values are divisors in ScaleX and ScaleY. With
  // screen 96 and printer 600, a length of 48 becomes 48 * 600 / 96 = 300.
  screenX_ = screenX > 0 ? screenX : 1;
  screenY_ = screenY > 0 ? screenY : 1;
  printerX_ = printerX > 0 ? printerX : 1;
  printerY_ = printerY > 0 ? printerY : 1;
}

int CDocBody::ScaleX(int value) const { return platform::MulDiv(value, printerX_, screenX_); }
int CDocBody::ScaleY(int value) const { return platform::MulDiv(value, printerY_, screenY_); }

void CDocBody::SetPrintRange(int mode, int firstLine, int lastLine) {
  printRangeMode_ = mode;
  firstPrintLine_ = firstLine;
  lastPrintLine_ = lastLine;
}

int CDocBody::GetLineHeight(bool natural) const {
  return window_ != nullptr ? window_->GetLineHeight(natural) : platform::MulDiv(55, 96, 254);
}

int CDocBody::GetLogPixelsX() const { return window_ != nullptr ? window_->GetLogPixelsX() : 96; }
int CDocBody::GetLogPixelsY() const { return window_ != nullptr ? window_->GetLogPixelsY() : 96; }

int CDocBody::Px(double millimetres, int pixelsPerInch) const {
  // Works in whole tenths of a millimetre, 254 to the inch, and drops the rest: 12.75 mm becomes
  // 127 tenths, which at 96 pixels per inch is 127 * 96 / 254 = 48.
  return platform::MulDiv(static_cast<int>(std::trunc(millimetres * 10)), pixelsPerInch, 254);
}

int CDocBody::GetScreenWidth() const { return window_ != nullptr ? window_->screenWidth : 1024; }

int CDocBody::GetPageWidthPx(bool printing) const {
  const int x = GetLogPixelsX();
  const int width = Px(pageSetting_.GetPageWidth(UNIT_MM), x);
  // Printing and every screen width but 800 use the real page. On the narrow screen the 16 added
  // below are the two 8-pixel margins that GetLeftMarginPx and GetRightMarginPx then return, so
  // GetContentWidthPx takes them off again and is left with the text width.
  if (printing || GetScreenWidth() != 800) return width;
  // A narrow screen shows the text area with 8-pixel margins.
  return width - Px(pageSetting_.GetRightMargin(UNIT_MM), x) - Px(pageSetting_.GetLeftMargin(UNIT_MM), x) -
         Px(pageSetting_.GetBindingMargin(UNIT_MM), x) + 16;
}
int CDocBody::GetPageHeightPx() const { return Px(pageSetting_.GetPageHeight(UNIT_MM), GetLogPixelsY()); }
int CDocBody::GetBindingPx() const { return Px(pageSetting_.GetBindingMargin(UNIT_MM), GetLogPixelsY()); }

int CDocBody::GetLeftMarginPx(bool printing) const {
  if (!printing && GetScreenWidth() == 800) return 8;
  const int margin = Px(pageSetting_.GetLeftMargin(UNIT_MM), GetLogPixelsX());
  // On screen the binding margin widens the left margin; in print it is left out of this value.
  return printing ? margin : margin + GetBindingPx();
}

int CDocBody::GetRightMarginPx(bool printing) const {
  if (!printing && GetScreenWidth() == 800) return 8;
  return Px(pageSetting_.GetRightMargin(UNIT_MM), GetLogPixelsX());
}
int CDocBody::GetTopMarginPx() const { return Px(pageSetting_.GetTopMargin(UNIT_MM), GetLogPixelsY()); }
int CDocBody::GetBottomMarginPx() const { return Px(pageSetting_.GetBottomMargin(UNIT_MM), GetLogPixelsY()); }

int CDocBody::GetHeaderHeightPx() const {
  return Px(pageSetting_.GetTopMargin(UNIT_MM) - pageSetting_.GetHeaderDistance(UNIT_MM), GetLogPixelsY());
}

int CDocBody::GetFooterHeightPx() const {
  return Px(pageSetting_.GetBottomMargin(UNIT_MM) - pageSetting_.GetFooterDistance(UNIT_MM), GetLogPixelsY());
}

int CDocBody::GetContentWidthPx() const {
  return GetPageWidthPx(false) - GetLeftMarginPx(false) - GetRightMarginPx(false);
}

int CDocBody::GetContentHeightPx() const { return GetPageHeightPx() - GetTopMarginPx() - GetBottomMarginPx(); }

void CDocBody::SetMicroFields(const StringMap& map) {
  for (const auto& [name, value] : map) {
    std::string own;
    // A value the host finds wins even when it is empty, since only the lookup's result is tested.
    // Names already stored but absent from the map stay as they are.
    microFields_[name] = host_ != nullptr && host_->LookupMicroValue(name, own) ? own : value;
  }
}

std::string CDocBody::WriteMicroFields() const {
  std::string pairs;
  for (const auto& [name, value] : microFields_) {
    // A name that cannot stand as an attribute name could not be read back: it is left out.
    if (!IsStorableName(name)) continue;
    pairs += AttrText(name, value);
  }
  return pairs.empty() ? std::string() : "<micro" + pairs + "/>";
}

void CDocBody::AddMicroField(const std::string& name, const std::string& value) {
  // The first value stands: a name already present is not overwritten, unlike in SetMicroField.
  if (name.empty() || microFields_.count(name) != 0) return;
  microFields_[name] = value;
}

void CDocBody::SetMicroField(const std::string& name, const std::string& value) { microFields_[name] = value; }

std::string CDocBody::GetMicroFieldValue(const std::string& name) const {
  const auto it = microFields_.find(name);
  // A missing or empty value yields the name itself, so the result cannot tell whether the field
  // exists; HasMicroField can.
  return it == microFields_.end() || it->second.empty() ? name : it->second;
}

}  // namespace structured
