// The control's exchange of whole documents besides its native file and text form: protection and the open
// password, the XML document (as text and as a file), report results, plain text, HTML pages, base64 texts of
// the native file and of any file.

#include <QApplication>
#include <algorithm>

#include "editor/control/ControlCursors.h"
#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextTool.h"
#include "editor/ui/FileChooser.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/text/Gb2312.h"
#include "platform/text/TextFile.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

void ShowCannotOpenFile() {
  platform::ShowMessage(QStringLiteral("打不开文件!"), ModuleMessageTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// Characters that would change the markup of an HTML page; the page says gb2312, so the rest of the code page
// goes in as character references.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return platform::IsGb2312Text(out) ? out : platform::ReferenceCharactersOutsideGb2312(out);
}

}  // namespace

// ---- the text of a file ----

namespace {

// The text of a file: UTF-16 after the byte-order mark FF FE, else 8-bit text up to the first zero byte; empty
// for a file that cannot be read (*readable false) or that holds much less text than bytes.
std::string LoadTextFileString(const std::string& path, bool* readable = nullptr);
// A text file to import, as UTF-8, whatever encoding wrote it (platform/text/TextFile.h).
std::string ImportedTextOf(const std::string& path, bool* readable);

}  // namespace

namespace {

std::string LoadTextFileString(const std::string& path, bool* readable) {
  std::string bytes;
  const bool read = !path.empty() && platform::ReadFileBytes(path, &bytes);
  if (readable != nullptr) *readable = read;
  if (!read) return {};
  std::string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    const auto* units = reinterpret_cast<const char16_t*>(bytes.data() + 2);
    text = platform::QStringToCp936(QString::fromUtf16(units, static_cast<qsizetype>((bytes.size() - 2) / 2)));
  } else {
    text = bytes.substr(0, bytes.find('\0'));
  }
  // Much shorter than the file: a binary file (or UTF-16 without its mark), no text.
  if (static_cast<long long>(text.size()) < static_cast<long long>(bytes.size()) / 2 - 20) return {};
  return text;
}

std::string ImportedTextOf(const std::string& path, bool* readable) {
  std::string bytes;
  *readable = !path.empty() && platform::ReadFileBytes(path, &bytes);
  return *readable ? platform::TextFileToUtf8(bytes) : std::string();
}

}  // namespace

// ---- protection and the open password ----

void CPellonOCX::OnProtectDocument() {
  if (CPellonData* doc = Document()) {
    doc->ProtectDocument(View());
    Repaint();
  }
}

void CPellonOCX::OnSetFilePassword() {
  if (CPellonData* doc = Document()) doc->EditOpenPassword(View());
}

// ---- report results ----

bool CPellonOCX::ReadReportXml(const std::string& source, bool fromFile) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  ScopedWaitCursor wait;
  CTableView& view = frame->View();
  view.ClearUndoHistory();
  view.SelectObj(nullptr, false);
  CPellonData& doc = frame->Document();
  const bool read = fromFile ? doc.LoadReportXmlFile(&view, platform::MapWindowsPath(source))
                             : doc.LoadReportResultData(&view, Ansi(source));
  if (read) {
    view.ForgetAllUndo();
    view.ForgetDocumentState();
    frame->SetCurWorkForm(doc.GetCurWorkForm() != nullptr ? doc.GetCurWorkForm() : doc.GetWorkForm(0));
    frame->RefreshLayout();
  }
  return read;
}

// ---- the XML document ----

std::string CPellonOCX::DocumentXmlText() const {
  CPellonData* doc = Document();
  if (doc == nullptr) return {};
  std::string out;
  doc->WriteDocumentXml(out, 1);
  return out;
}

bool CPellonOCX::ReadDocumentXmlInto(COFrame* frame, const std::string& ansiText, const std::string& path) {
  CPellonData& doc = frame->Document();
  auto insert = [frame]() -> CWorkForm* {
    frame->InsertWorkForm();
    return frame->GetCurWorkForm();
  };
  const auto start = [frame] { return frame->NewFile(); };
  const bool read = path.empty() ? doc.ReadDocumentXml(&frame->View(), ansiText, insert, start)
                                 : doc.LoadXmlFile(&frame->View(), path, insert, start);
  if (read) {
    // Reading is no edit: nothing of it is undone.
    frame->View().ClearUndoHistory();
    // The first work form is shown from its head, as after opening a native file (reading moved the caret).
    frame->View().ForgetDocumentState();
    CWorkForm* first = doc.GetWorkForm(0);
    if (CTextObj* body = first != nullptr ? first->FindTextObjByIndex(0) : nullptr) body->SetCaretPos(TextPos(0, 0, 0));
    frame->SetCurWorkForm(first);
    doc.SetModified(0);
    frame->RefreshLayout();
  }
  return read;
}

bool CPellonOCX::SetPellonXML(const std::string& xml) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  return ReadDocumentXmlInto(frame, Ansi(xml), {});
}

std::string CPellonOCX::GetPellonXML() { return Utf8(DocumentXmlText()); }

bool CPellonOCX::SaveToXmlFile(const std::string& fileName) {
  if (Document() == nullptr) return false;
  const std::string path = platform::MapWindowsPath(fileName);
  ScopedWaitCursor wait;
  if (path.empty() || !platform::SaveFileAtomically(path, DocumentXmlText())) {
    ShowCannotOpenFile();
    return false;
  }
  return true;
}

std::string CPellonOCX::GetXmlOfPageText(bool /*includeEmend*/) {
  CWorkForm* form = WorkForm();
  if (View() == nullptr || form == nullptr) return {};
  std::string out = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ParagraphArray>\r\n";
  out += form->WriteParagraphArrayXml(1);
  out += "</ParagraphArray>\r\n";
  return Utf8(out);
}

// ---- HTML ----

std::string CPellonOCX::GetHtmlString() {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  if (view == nullptr || form == nullptr) return {};
  return Utf8(form->GetHtml(view, 1));
}

std::string CPellonOCX::GetPellonHtml(const std::string& title) {
  CTableView* view = View();
  CWorkForm* form = WorkForm();
  if (view == nullptr || form == nullptr) return {};
  std::string page = "<HTML>\n<HEAD>\n";
  page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n";
  page += "<title>" + HtmlEscaped(Ansi(title)) + "</title>\n";
  page += "</HEAD>\n<body MS_POSITIONING=\"GridLayout\">\n";
  page += form->GetHtml(view, 1);
  page += "\n</HTML>";
  return Utf8(page);
}

bool CPellonOCX::ExportHtmlFile(const std::string& fileName, const std::string& title) {
  if (View() == nullptr || WorkForm() == nullptr) return false;
  // Without a name the person picks one; the current work form's name is offered.
  const std::string path =
      fileName.empty() ? ChooseFile({true, QStringLiteral("网页文件(*.htm)"), QStringLiteral("htm"),
                                     platform::Cp936ToQString(WorkForm()->GetName())})
                       : fileName;
  if (path.empty()) return false;
  ScopedWaitCursor wait;
  if (!platform::SaveFileAtomically(platform::MapWindowsPath(path), Ansi(GetPellonHtml(title)))) {
    ShowCannotOpenFile();
    return false;
  }
  return true;
}

// ---- plain text ----

bool CPellonOCX::ExportTextFile(const std::string& fileName) {
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr || fileName.empty()) return false;
  const std::string body = tool->GetBodyText(View());
  // Each paragraph mark becomes a line end; objects riding in the text have no text of their own.
  std::string lines;
  lines.reserve(body.size() + body.size() / 16);
  for (char c : body) {
    if (c == '\r') {
      lines += "\r\n";
    } else if (c != '\n' && c != CSentence::kObjectCell) {
      lines += c;
    }
  }
  if (!platform::SaveFileAtomically(platform::MapWindowsPath(fileName), lines)) {
    ShowCannotOpenFile();
    return false;
  }
  return true;
}

bool CPellonOCX::SetDocText(const std::string& text) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  frame->View().ClearUndoHistory();
  if (!frame->NewFile()) return false;
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr || tool->GetCaretTextObj(View()) == nullptr) return false;
  TypeIntoBody(tool, text);
  frame->View().SetZoomMode(frame->View().m_zoomMode, frame->View().GetZoom());
  return true;
}

std::string CPellonOCX::GetTextFromFile(const std::string& fileName) {
  return Utf8(LoadTextFileString(platform::MapWindowsPath(fileName)));
}

bool CPellonOCX::ImportTextFile(const std::string& path) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  bool readable = false;
  const std::string text = ImportedTextOf(path, &readable);
  if (!readable || !frame->NewFile()) return false;
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr) return false;
  TypeIntoBody(tool, text);
  return true;
}

// ---- base64 ----

bool CPellonOCX::SetBase64FileString(const std::string& text) {
  if (Frame() == nullptr) return false;
  if (text.empty()) {
    // No special case for an empty text here: it holds no archive to unzip.
    platform::ShowMessageCp936(TextFormUnzipFailedMessage(), platform::QStringToCp936(ModuleMessageTitle()));
    return false;
  }
  return SetMimeFileString(text);
}

std::string CPellonOCX::GetBase64FileString() { return GetMimeFileString(); }

bool CPellonOCX::SetBase64DocString(const std::string& text) {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  if (text.empty()) return OnNewFile();
  FireEvent(ocx::kEventBeforeOpenFile);
  // Bytes that are no native file leave the document shown before.
  const bool opened = frame->OpenDocumentBytes(platform::Base64Decode(text));
  if (opened) {
    frame->View().ClearUndoHistory();
    FireEvent(ocx::kEventAfterOpenFile);
  }
  return opened;
}

std::string CPellonOCX::GetBase64DocString() {
  CPellonData* doc = Document();
  if (doc == nullptr) return {};
  FireEvent(ocx::kEventBeforeSaveFile);
  if (CTableView* view = View()) view->PrepareForStoring();
  std::string text;
  try {
    text = platform::Base64Encode(doc->SaveToBytes());
  } catch (const std::exception&) {
    return {};
  }
  doc->SetModified(0);  // the host's save of the record, as GetMimeFileString
  if (COFrame* frame = Frame()) frame->SetImported(false);
  FireEvent(ocx::kEventAfterSaveFile);
  return text;
}

bool CPellonOCX::Base64ToFile(const std::string& text, const std::string& fileName) {
  if (text.empty() || fileName.empty()) return false;
  ScopedWaitCursor wait;
  return pellon::Base64ToFile(text, platform::MapWindowsPath(fileName));
}

std::string CPellonOCX::FileToBase64(const std::string& fileName) {
  if (fileName.empty()) return {};
  ScopedWaitCursor wait;
  return pellon::FileToBase64(platform::MapWindowsPath(fileName));
}

}  // namespace pellon
