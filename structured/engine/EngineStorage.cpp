// Saving and loading whole documents: the writer of the output type, the backup copy, packing of the native
// types, reading a file by its type (a packed file's own kind code wins), and the built-in default document.

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/text/ByteString.h"
#include <QStringList>

#include "platform/text/Cp936.h"
#include "platform/text/TextFile.h"
#include "platform/win/AtomicFile.h"
#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/LzssPacker.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ImageField.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

namespace fs = std::filesystem;

// The largest file a load takes into memory.
constexpr std::uintmax_t kMaxLoadSize = 256u * 1024 * 1024;

// The built-in default document: an A4 page with a header line and one empty content paragraph.
constexpr const char kDefaultDocument[] =
    "<zav props=\"doc-type:normal\" name=\"\" code=\"\" id=\"\">\n"
    "<pagesize pagetype=\"A4\" orientation=\"portrait\" width=\"210\" height=\"297\" margin-top=\"28\" "
    "margin-bottom=\"28\" margin-left=\"28\" margin-right=\"28\" margin-header=\"15.0\" margin-footer=\"15.0\" "
    "margin-bind=\"0.0\" header-style=\"0\" draw-shading-type=\"0\" page-scale=\"1.000000\" units=\"mm\" "
    "page-start-number=\"1\"/>\n"
    "<section name=\"\">\n"
    "<header>\n<p props=\"text-align:center; line-height:10; margin-left:0; margin-right:0; margin-indent:0\">"
    "<c props=\"text-type:normal\"></c></p>\n</header>\n"
    "<content>\n<p props=\"text-align:left; line-height:10; margin-left:0; margin-right:0; margin-indent:0\">"
    "<c props=\"text-type:normal\"></c></p>\n</content>\n"
    "</section>\n"
    "</zav>";

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kMaxLoadSize) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return !in.bad();
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  platform::AtomicFile file(path);
  return file.Open() && file.Write(bytes) && file.Commit();
}

// The first element of a section's first line (of the first cell when that line holds a table).
CFieldElement* FirstElementOf(CSectionObj* section) {
  if (section == nullptr || section->GetLineCount() == 0) return nullptr;
  CLineObj* line = section->GetFirstLine();
  if (line->GetTable() != nullptr) {
    CTableObj* table = line->GetTable();
    if (table->GetCellCount() == 0) return nullptr;
    return table->GetCellAt(0)->GetFirstElement();
  }
  return line->GetElementCount() > 0 ? line->GetElementAt(0) : nullptr;
}

// Lays out each line of a page area again and forgets its undo steps.
void LayOutArea(CSectionObj* section, CDC* dc) {
  if (section == nullptr) return;
  for (int i = 0; i < section->GetLineCount(); ++i) section->GetLineAt(i)->CalcLayout(dc);
  if (section->GetUndoBuffer() != nullptr) section->GetUndoBuffer()->Clear();
}

}  // namespace

bool CEditEngine::ReportSaveFailure(const std::string& path) {
  if (window_ != nullptr) {
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    const bool folderMissing = !folder.empty() && !fs::is_directory(folder, error);
    window_->ShowMessage(platform::Utf8ToCp936(folderMissing ? "保存的文件夹不存在，文件不能保存!"
                                                             : "文件不能写入，文件不能保存!"));
  }
  return false;
}

bool CEditEngine::SaveDocument(const std::string& path, int type, uint16_t value) {
  if (GetDocumentCount() >= 2) {
    if (window_ != nullptr) window_->ShowMessage(platform::Utf8ToCp936("合并文档不能进行保存操作!"));
    return false;
  }
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || (!body->HasHeader() && !body->HasFixHeader())) return false;
  std::error_code error;
  if (backupOnSave && fs::exists(path, error)) {
    // The backup is written beside the file through a temporary and a rename: a reader of the .bak finds the
    // old backup or a whole copy, never a partial one.
    std::string old;
    if (ReadFileBytes(path, old)) WriteFileBytes(path + ".bak", old);
  }
  if (type == -1) type = docType;
  if (type == OUTPUT_UTF8_XML || type == OUTPUT_XML_CRLF || type == OUTPUT_XML || type == OUTPUT_CDR) {
    body->ClearOutline();
  }
  const bool append = type == 13;
  const int writerType = append ? OUTPUT_PLAIN_TEXT : type;
  std::unique_ptr<CDocWriter> writer = CreateDocWriter(this, writerType);
  if (!writer) return false;
  // The record is written once, whole: appending starts from the unpacked text of a packed file, and a packed
  // record is packed before it is stored, never stored plain first.
  std::string bytes;
  if (append && fs::exists(path, error)) {
    if (!ReadFileBytes(path, bytes) || !IsPackedImage(bytes, nullptr)) return false;
    bytes = CLzssCoder::Decode(std::string_view(bytes).substr(kPackedHeaderSize));
  }
  writer->SetValue(value);
  const int packType = append ? OUTPUT_PLAIN_TEXT : type;
  const bool pack = packOnSave && (IsNativeOutput(packType) || packType == OUTPUT_PLAIN_TEXT);
  if (pack || append) {
    if (writer->SaveToBytes(path, append, bytes) != 0 ||
        !WriteFileBytes(path, pack ? PackBytes(bytes, packType) : bytes)) {
      return ReportSaveFailure(path);
    }
  } else if (writer->Save(path, append) != 0) {
    return ReportSaveFailure(path);
  }
  fileName = path;
  // What every page area holds now is saved.
  changedOutsideSteps_ = false;
  for (CSectionObj* section : PageSectionsOf(body)) {
    if (CUndoBuffer* buffer = section->GetUndoBuffer()) buffer->SetSavedIndex(buffer->GetIndex());
  }
  return true;
}

bool CEditEngine::LoadDocument(const std::string& path, int type) {
  busy = 1;
  std::string bytes;
  const bool read = ReadFileBytes(path, bytes);
  if (read && packOnSave) {
    int kind = -2;
    if (IsPackedImage(bytes, &kind)) {
      if (kind >= 0) type = kind;
      if (type == OUTPUT_HEADER_TEMPLET || type == OUTPUT_FOOTER_TEMPLET) {
        busy = 0;
        return false;
      }
      // A body that would unpack beyond what a record holds is not loaded; the open documents stay.
      std::string content;
      if (!CLzssCoder::Decode(std::string_view(bytes).substr(kPackedHeaderSize), content)) {
        busy = 0;
        return false;
      }
      bytes = std::move(content);
    }
  }
  Reset();
  bool result = read;
  if (read) {
    switch (type) {
      case OUTPUT_NATIVE:
      case OUTPUT_TEMPLET: ParseNative(bytes); break;
      case OUTPUT_KEYWORD: {
        // A keyword document is a fragment: it is pasted into a new document, which can then be saved whole.
        LoadBuiltInTemplate();
        CByteBuffer fragment;
        fragment.Append(bytes);
        Paste(fragment, 0);
        busy = 1;
        if (CSectionObj* section = GetActiveSection(); section != nullptr && section->GetUndoBuffer() != nullptr) {
          section->GetUndoBuffer()->Clear();
        }
        docType = OUTPUT_KEYWORD;
        break;
      }
      case OUTPUT_UTF8_XML:
      case OUTPUT_XML_CRLF:
      case OUTPUT_XML:
      case OUTPUT_CDR: break;
      case OUTPUT_MARKUP: {
        LoadBuiltInTemplate();
        // The file's paragraphs take the place of the new document's one empty line: a template read and
        // written again keeps its lines, without one more empty line at its top each time.
        CDocBody* fresh = GetCurrentDocument();
        CSectionObj* content = fresh != nullptr ? fresh->GetContent() : nullptr;
        CLineObj* blank = content != nullptr && content->GetLineCount() == 1 && content->GetLineAt(0)->IsEmpty() &&
                                  !content->GetLineAt(0)->IsTableLine()
                              ? content->GetLineAt(0)
                              : nullptr;
        ParseTemplateMarkup(bytes);
        if (blank != nullptr && content->GetLineCount() > 1) {
          if (currentElement_ != nullptr && currentElement_->GetLine() == blank) currentElement_ = nullptr;
          content->RemoveLine(blank);
        }
        break;
      }
      case 8: LoadBuiltInTemplate(); InsertImageDocument(path); break;
      default: {
        // A text file in whatever encoding wrote it, in the code page. Characters the code page cannot hold
        // are named in a message; they stand as "?" and the rest of the text is kept.
        LoadBuiltInTemplate();
        const std::string utf8 = platform::TextFileToUtf8(bytes);
        const QString unheld = platform::UnheldByCp936(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
        InsertPlainTextDocument(platform::Utf8ToCp936(utf8));
        if (!unheld.isEmpty() && window_ != nullptr) {
          // Named by their code points: the message itself is in the code page.
          QStringList names;
          for (const char32_t code : unheld.toUcs4()) {
            names << QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
          }
          window_->ShowMessage(platform::QStringToCp936(
              QStringLiteral("文件中有病历不能保存的字符:\n%1\n这些字符已写为“?”，其余文字照原样读入。")
                  .arg(names.join(QStringLiteral("、")))));
        }
        break;
      }
    }
  }
  busy = 0;
  if (GetDocumentCount() == 0) {
    LoadBuiltInTemplate();
    return result;
  }
  fileName = path;
  FinishLoad();
  return result;
}

bool CEditEngine::OpenNative(std::string_view text) {
  busy = 1;
  Reset();
  ParseNative(text);
  busy = 0;
  if (GetDocumentCount() == 0) {
    LoadBuiltInTemplate();
    return false;
  }
  FinishLoad();
  return true;
}

void CEditEngine::FinishLoad() {
  LayOutReadDocuments();
  SetCurrentDocumentIndex(0);
  CDC* dc = GetMeasureDC();
  // Every body of the record gets its page areas and its pages, not only the first.
  for (int i = 0; i < GetDocumentCount(); ++i) {
    CDocBody* each = GetDocumentAt(i);
    if (docMode != DOCMODE_DESIGN) {
      LayOutArea(each->HasFixHeader() ? each->GetFixHeader() : nullptr, dc);
      LayOutArea(each->HasHeader() ? each->GetHeader() : nullptr, dc);
      LayOutArea(each->HasFooter() ? each->GetFooter() : nullptr, dc);
    }
    each->Paginate();
  }
  CDocBody* body = GetDocumentAt(0);
  if (CFieldElement* first = FirstElementOf(body->GetActiveSection())) SetCurrentElement(first, 0);
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
}

bool CEditEngine::LoadBuiltInTemplate() {
  Reset();
  ParseNative(kDefaultDocument);
  busy = 0;
  if (GetDocumentCount() == 0) return false;
  FinishLoad();
  fileName.clear();
  docName.clear();
  docCode.clear();
  docId.clear();
  docType = 0;
  fixStyle = 0;
  return true;
}

void CEditEngine::InsertPlainTextDocument(std::string_view text) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || body->GetContent() == nullptr) return;
  CContentSection* content = body->GetContent();
  CDC* dc = GetMeasureDC();
  content->RemoveAllLines();
  size_t start = 0;
  do {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(start, end - start);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    auto* line = new CLineObj(body);
    content->AppendLine(line);
    auto* element = new CTextElement();
    line->AppendElement(element);
    int at = 0;
    // A backslash starts a control word in a text element: a plain one goes in doubled.
    std::string source;
    for (size_t i = 0; i < row.size(); ++i) {
      source += row[i];
      if (platform::IsDBCSLeadByte(row[i]) && i + 1 < row.size()) {
        source += row[++i];
      } else if (row[i] == '\\') {
        source += '\\';
      }
    }
    if (!source.empty()) element->InsertText(source, at, false, true);
    element->UpdateText(false, true, false, false);
    line->AppendElement(new CLineBreakField());
    line->CalcLayout(dc);
    start = end + 1;
  } while (start < text.size());
}

void CEditEngine::InsertImageDocument(const std::string& path) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || body->GetContent() == nullptr) return;
  CContentSection* content = body->GetContent();
  auto* line = new CLineObj(body);
  content->InsertLineAtHead(line);
  auto* image = new CImageField();
  line->AppendElement(image);
  image->LoadImage(path, true);
  line->AppendElement(new CLineBreakField());
  line->CalcLayout(GetMeasureDC());
}

}  // namespace structured
