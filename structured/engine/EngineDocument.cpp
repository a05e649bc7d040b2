// The engine's side of the native tagged text: reading records and fragments, the document-information blocks
// and the document root that each output type writes around the current body.

#include <cstdio>

#include "platform/text/ByteString.h"
#include "platform/win/Folders.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/NativeReader.h"

namespace structured {

namespace {

// `<key>value</key>` for every item of a block (the CDR form).
std::string BlockElements(const StringMap& block) {
  // Items whose name yields no tag are left out, and values are escaped so that they cannot break
  // the markup around them.
  std::string text;
  for (const auto& [name, value] : block) {
    const std::string tag = OutlineTagName(name);
    if (tag.empty()) continue;
    text += "<" + tag + ">" + EscapeText(value) + "</" + tag + ">";
  }
  return text;
}

}  // namespace

// An empty folder means the program's own folder.
void CEditEngine::LoadDictionaries(const std::string& folder) {
  dictionary_.Load(folder.empty() ? platform::ProgramFolder() : folder);
}

// Works in edit mode only. A keyword the dictionary cannot read returns false before anything is
// pasted, so the document stays as it was.
bool CEditEngine::InsertKeywordText(const std::string& keyword) {
  if (docMode != DOCMODE_EDIT) return false;
  std::string text;
  if (!dictionary_.ReadText(keyword, text)) return false;
  CByteBuffer buffer;
  buffer.Append(text);
  return Paste(buffer, 0);
}

// The result is true for any text; what the reader made of it has to be seen in the engine's
// documents.
bool CEditEngine::ParseNative(std::string_view text) {
  CNativeReader reader(*this);
  reader.Read(text);
  return true;
}

// Bodies without a queued layout are passed over, so calling this again before each write costs
// little.
void CEditEngine::LayOutReadDocuments() {
  for (int i = 0; i < GetDocumentCount(); ++i) {
    CDocBody* body = GetDocumentAt(i);
    if (body->HasQueuedLayout()) body->LayOutQueued(GetMeasureDC());
  }
}

// Reads into the scratch section instead of the engine's documents. The result is the reader's
// ReadTable(), not a sign of success, and a null scratch gives false as well.
bool CEditEngine::ParseFragment(std::string_view text, CSectionObj* scratch) {
  if (scratch == nullptr) return false;
  CNativeReader reader(*this, scratch);
  reader.Read(text);
  return reader.ReadTable();
}

int CEditEngine::GetDocTypeCode(const std::string& docType) { return DocTypeCode(docType); }

// Type, name, code, id and fix style are replaced by every root, while font face, font size and
// line span keep their former values when the root does not carry them. The window holds its own
// copy of the font defaults, so both are set together; without a window only the engine's are.
void CEditEngine::SetRecordRoot(const CRecordRoot& root) {
  docType = root.docType;
  SetDocName(root.name);
  SetDocCode(root.code);
  SetDocId(root.id);
  if (root.hasFontFace) {
    defaultFontFace = root.fontFace;
    if (window_ != nullptr) window_->SetDefaultFaceName(defaultFontFace);
  }
  if (root.hasFontSize) {
    defaultFontSize = root.fontSize;
    if (window_ != nullptr) window_->defaultFontSize = defaultFontSize;
  }
  if (root.hasLineSpan) defaultLineSpan = root.lineSpan;
  fixStyle = root.fixStyle ? 1 : 0;
}

// Attributes are merged into the block: a key that is already there takes the new value, the
// others stay. A tag code outside the four blocks is ignored.
void CEditEngine::ReadDocInfoElement(int tagCode, const StringMap& attrs) {
  StringMap* block = nullptr;
  switch (tagCode) {
    case TAG_CUSTOMERINFO: block = &customerInfo; break;
    case TAG_DOCUMENTINFO: block = &documentInfo; break;
    case TAG_INSTITUTION: block = &institution; break;
    case TAG_DOCAUTHOR: block = &docAuthor; break;
    default: return;
  }
  for (const auto& [name, value] : attrs) (*block)[name] = value;
}

// Writes one of three shapes by the writer's type: the native root around information blocks and
// body, an outline of nested tags around the body, or, for the remaining types, the body alone. A
// missing body still gives a complete native root, but nothing at all in the other shapes.
void CEditEngine::WriteDocument(CDocWriter& writer) {
  LayOutReadDocuments();  // what is written (a table's row heights) follows the layout
  CDocBody* body = GetCurrentDocument();
  const int type = writer.GetType();
  if (IsNativeOutput(type)) {
    // Any native type other than the plain and the keyword one is labelled as a templet.
    const char* docTypeName = type == OUTPUT_NATIVE ? "normal" : type == OUTPUT_KEYWORD ? "keyword" : "templet";
    std::string root = std::string("<zav props=\"doc-type:") + docTypeName + "\"" + AttrText("name", docName) +
                       AttrText("code", docCode) + AttrText("id", docId);
    // A keyword's root carries no font or line defaults, so reading it back leaves those of the
    // engine in force.
    if (type != OUTPUT_KEYWORD) {
      root += AttrText("default-font-name", defaultFontFace) +
              " default-font-size=\"" + std::to_string(defaultFontSize) + "\"" +
              " default-line-span=\"" + std::to_string(defaultLineSpan) + "\"";
      if (fixStyle != 0) root += " fix-style=\"true\"";
    }
    writer.WriteText(root + ">\n");
    if (type == OUTPUT_NATIVE) {
      // The blocks go out in this fixed order, and one that yields no text is left out.
      for (int tag : {TAG_DOCUMENTINFO, TAG_INSTITUTION, TAG_CUSTOMERINFO, TAG_DOCAUTHOR}) {
        const std::string element = WriteDocInfoElement(tag);
        if (!element.empty()) writer.WriteText(element + "\n");
      }
    }
    if (body != nullptr) body->Write(writer);
    writer.WriteText("</zav>");
    return;
  }
  const bool outline = type == OUTPUT_UTF8_XML || type == OUTPUT_XML || type == OUTPUT_XML_CRLF || type == OUTPUT_CDR;
  if (outline && body != nullptr) {
    if (type == OUTPUT_CDR) {
      writer.WriteText(BlockElements(documentInfo));
      writer.WriteText("<patient>\n" + BlockElements(customerInfo) + "</patient>\n");
      writer.WriteText("<author>\n" + BlockElements(docAuthor) + "</author>\n");
      writer.WriteText("<hospital>\n" + BlockElements(institution) + "</hospital>\n");
    } else {
      // The document's name becomes the outermost tag; a fixed name stands in when it is empty.
      const std::string name = OutlineTagName(docName.empty() ? std::string("\xB2\xA1\xC0\xFA") : docName);
      writer.WriteText("<" + name + ">" + (type == OUTPUT_XML_CRLF ? "\r\n" : ""));
      // Names and levels are parallel stacks of the open tags. The root is pushed at level 0
      // before the body is written, so it lies at the bottom and is closed last by the loop below.
      // The CDR form pushes nothing here.
      body->OutlineNames().push_back(name);
      body->OutlineLevels().push_back(0);
    }
  }
  if (body != nullptr) body->Write(writer);
  if (outline && body != nullptr) {
    // Whatever is still open is closed from the top.
    auto& names = body->OutlineNames();
    auto& levels = body->OutlineLevels();
    // With a root and one inner tag still open, the inner one is closed first, then the root. The
    // stacks end up empty, ready for the next write of the same body. Levels are popped only while
    // there are some, as the loop is governed by the names.
    while (!names.empty()) {
      writer.WriteText("</" + names.back() + ">" + (type == OUTPUT_XML_CRLF ? "\r\n" : ""));
      names.pop_back();
      if (!levels.empty()) levels.pop_back();
    }
  }
}

}  // namespace structured
