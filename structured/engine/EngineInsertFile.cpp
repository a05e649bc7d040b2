// Inserting whole files at the caret: a packed keyword document or plain text is merged like a paste, other
// packed documents bring their content paragraphs as whole lines, pictures become picture elements.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/text/TextFile.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/LzssPacker.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

constexpr std::uintmax_t kMaxInsertSize = 64u * 1024 * 1024;

bool ReadInsertFile(const std::string& path, std::string& bytes) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxInsertSize) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

bool IsPictureName(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string extension = path.substr(dot + 1);
  for (const char* known : {"bmp", "jpg", "jpe", "jpeg", "jif"}) {
    if (platform::EqualsNoCase(extension, known)) return true;
  }
  return false;
}

}  // namespace

bool CEditEngine::ReadFileIntoScratch(const std::string& path, CSectionObj& scratch, bool& table, int& kind) {
  std::string bytes;
  if (!ReadInsertFile(path, bytes)) return false;
  kind = -1;
  if (IsPackedImage(bytes, &kind)) {
    std::string content;
    if (!CLzssCoder::Decode(std::string_view(bytes).substr(kPackedHeaderSize), content)) return false;
    bytes = std::move(content);
    if (kind == OUTPUT_PLAIN_TEXT) {
      ParsePlainText(bytes, &scratch);
    } else {
      table = ParseFragment(bytes, &scratch);
    }
  } else if (IsPictureName(path)) {
    ParseImageFile(path, &scratch);
  } else {
    // A text file in whatever encoding wrote it arrives as the characters it holds, in the code page.
    ParsePlainText(platform::Utf8ToCp936(platform::TextFileToUtf8(bytes)), &scratch);
  }
  return true;
}

bool CEditEngine::InsertScratchLines(CSectionObj& scratch) {
  CLineObj* after = currentElement_ != nullptr ? currentElement_->GetBaseLine() : nullptr;
  CSectionObj* section = after != nullptr ? after->GetContainer() : nullptr;
  if (section == nullptr || scratch.GetLineCount() == 0) return false;
  StartUserAction();
  CDocBody* body = GetCurrentDocument();
  // Taken over at once: one by one from the scratch's front would move all the others each time.
  for (CLineObj* line : scratch.ReleaseAllLines()) {
    line->SetDocument(body);
    // A plain text run is the clipboard's form only: in the record it is normal text, as a pasted line's is.
    for (int e = 0; e < line->GetElementCount(); ++e) {
      if (auto* text = dynamic_cast<CTextElement*>(line->GetElementAt(e)); text && text->GetTextKind() == E_TEXT_TEXT) {
        text->SetTextKind(E_TEXT_NORMAL);
      }
    }
    if (line->GetLastElement() == nullptr || line->GetLastElement()->GetKind() != FET_LINEBREAK) {
      line->AppendElement(CreateFieldElement(FET_LINEBREAK, -1));
    }
    section->InsertLineAfter(line, after);
    line->CalcLayout(GetMeasureDC());
    line->RecordUndo(false, false);
    after = line;
  }
  if (CLineObj* next = after->GetNextLine()) {
    SetCurrentElement(next->GetElementAt(0), 0);
  } else {
    SetCurrentElement(after->GetElementAt(0), 0);
  }
  body->Paginate();
  UpdateView(1);
  return true;
}

bool CEditEngine::InsertFileLines(const std::string& path) {
  if (IsReadOnlyMode() || currentElement_ == nullptr) return false;
  CContentSection scratch(GetCurrentDocument());
  bool table = false;
  int kind = -1;
  if (!ReadFileIntoScratch(path, scratch, table, kind)) return false;
  return InsertScratchLines(scratch);
}

bool CEditEngine::InsertFile(const std::string& path) {
  CFieldElement* element = currentElement_;
  if (IsReadOnlyMode() || element == nullptr || element->GetLine() == nullptr || element->GetLine()->readOnly) {
    return false;
  }
  int kind = -1;
  CLzssPacker packer;
  if (packer.CheckPackedFile(path, &kind) && kind != OUTPUT_KEYWORD && kind != OUTPUT_PLAIN_TEXT) {
    return InsertFileLines(path);
  }
  CLineObj* line = element->GetLine();
  const bool inside = caretPos_ > 0 && caretPos_ < element->GetLength();
  const int textKind = element->GetTextKind();
  if (docMode == DOCMODE_EDIT && inside &&
      (textKind == E_TEXT_FIX || textKind == E_TEXT_BLOCK || textKind == E_TEXT_FORMAT)) {
    return false;
  }
  if (caretPos_ == 0 && element->KeepsLineHead() && line->IndexOfElement(element) == 0) return false;
  CContentSection scratch(GetCurrentDocument());
  bool table = false;
  if (!ReadFileIntoScratch(path, scratch, table, kind)) return false;
  if (table) {
    if (GetCaretCell() != nullptr) return false;
    return InsertScratchLines(scratch);
  }
  if (scratch.GetLineCount() == 0) return false;
  // Titles brought in take their place in the block around the caret: their layers move down by its level.
  if (const int level = GetBlockLevel(element); level != 0) {
    for (int l = 0; l < scratch.GetLineCount(); ++l) {
      CLineObj* each = scratch.GetLineAt(l);
      for (int i = 0; i < each->GetElementCount(); ++i) {
        CFieldElement* moved = each->GetElementAt(i);
        const int textKind = moved->GetTextKind();
        if (moved->GetKind() != FET_TEXT || (textKind != E_TEXT_FIX && textKind != E_TEXT_BLOCK)) continue;
        const int layer = std::atoi(moved->GetLayerNo().c_str());
        if (layer != 0) moved->SetLayerNo(std::to_string(layer > 0 ? layer + level : layer - level));
      }
    }
  }
  busy = 1;
  const bool merged = MergeScratch(scratch, false);
  busy = 0;
  if (!merged) return false;
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateView(1);
  return true;
}

}  // namespace structured
