// The control's exchange of parts of a document: selected objects as an object file or its base64 text, one
// named object or cell as base64 text, XML fragments that add a table, a text frame or paragraphs, field values
// as XML, the text of an XML element, a named object's XML and a cell's picture as a bitmap file.

#include <QApplication>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/control/ControlCursors.h"
#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPassword.h"
#include "editor/model/Ansi.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/DrawTool.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/UndoManager.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlDoc.h"
#include "editor/tables/FormulaFieldValues.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/text/UndoText.h"
#include "editor/ui/FileChooser.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;


void ShowMessage(const char* utf8) {
  platform::ShowMessage(QString::fromUtf8(utf8), ModuleMessageTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void RepaintView(C& c) {
  if (COFrame* frame = c.Frame()) frame->viewport()->update();
}

// ---- object files ----

// The bytes of an object file holding the selected objects; empty (after the message) when nothing is selected.
std::string SelectionBytes(C& c) {
  CTableView* view = c.View();
  if (view == nullptr) return {};
  if (view->Selection().empty()) {
    ShowMessage("请选中对象后再导出。");
    return {};
  }
  return WriteObjectsForClipboard(std::vector<CBasicObj*>(view->Selection().begin(), view->Selection().end()));
}

// The objects of an object file's bytes (owned by the caller); false for a damaged file.
bool ObjectsOfBytes(C& c, const std::string& bytes, std::vector<std::unique_ptr<CBasicObj>>& objects) {
  try {
    platform::Archive ar = platform::Archive::Loading(bytes.data(), bytes.size());
    ar.SetContext(c.Document());
    ar.ReadOwnedObjectArray(objects);
    return true;
  } catch (const std::exception&) {
    objects.clear();
    return false;
  }
}

// A seal or picture seal with a usage password is added only when the password is given.
bool MayCopy(const CBasicObj* object) {
  std::string password;
  if (auto* seal = dynamic_cast<const CSeal*>(object)) password = seal->GetAuxText();
  if (auto* seal = dynamic_cast<const CRectSeal*>(object)) password = seal->m_usePassword;
  if (auto* picture = dynamic_cast<const CFrameImage*>(object)) password = picture->GetAuxText();
  return password.empty() || AskSealUsePassword(password);
}

// Where objects placed "at the current position" go: the caret's character while the text tool is current and a
// body text object holds the caret, else the point the drawing tools last took.
CPoint CaretOrClickPoint(CTableView* view) {
  if (view->IsTextToolCur()) {
    CTextTool* tool = TextToolOf(view);
    CTextObj* body = tool != nullptr ? tool->GetCaretTextObj(view) : nullptr;
    if (body != nullptr && tool->Caret().pos.IsSet()) {
      const TextPos& at = tool->Caret().pos;
      const CPoint point = body->GetCharPoint(view, at.row, at.sen, at.ch);
      return CPoint(body->GetLeft() + point.x, body->GetTop() + point.y);
    }
  }
  return CTableView::LastClickPoint();
}

// Adds the objects of an object file to the current page, their bounding box's corner at the target point.
bool ImportObjectBytes(C& c, const std::string& bytes, bool atCaret, int left, int top) {
  CTableView* view = c.View();
  if (view == nullptr || view->GetCurPage() == nullptr) return false;
  view->SelectObj(nullptr, false);
  std::vector<std::unique_ptr<CBasicObj>> loaded;
  if (!ObjectsOfBytes(c, bytes, loaded)) return false;
  if (loaded.empty()) return true;
  CObArray list;
  for (auto& object : loaded) list.push_back(object.get());
  const CPoint corner = GetObjListTopLeft(list);
  CPoint target(left, top);
  if (atCaret) target = CaretOrClickPoint(view);
  list.clear();
  for (auto& object : loaded) {
    if (!MayCopy(object.get())) continue;
    CBasicObj* placed = object.release();
    placed->SetLock(CBasicObj::kClearLock);
    view->AddObjToCurPage(placed);
    placed->MoveBy(view, target.x - corner.x, target.y - corner.y);
    view->SelectObj(placed, true);
    view->InvalidateObj(placed, true);
    list.push_back(placed);
  }
  if (CDrawTool* select = CDrawTool::FindTool(CDrawTool::kSelectToolId)) {
    SetCurrentShape(CDrawTool::kSelectToolId);
    view->SetCurTool(select);
  }
  if (!list.empty()) AddInsertObjUndo(view->UndoManager(), 2, list, 1);
  c.Document()->SetModified(1);
  RepaintView(c);
  return true;
}

// Object files; without a name the person picks one.
FileChoice ObjectFileChoice(bool save) { return {save, QStringLiteral("Pellon对象(*.sbj)"), QStringLiteral("sbj"), {}}; }

bool ExportObject(C& c, const std::string& fileName) {
  if (c.View() == nullptr) return false;
  const std::string bytes = SelectionBytes(c);
  if (bytes.empty()) return false;
  const std::string path = fileName.empty() ? ChooseFile(ObjectFileChoice(true)) : fileName;
  return !path.empty() && platform::SaveFileAtomically(platform::MapWindowsPath(path), bytes);
}

bool ImportObject(C& c, const std::string& fileName, bool atCaret, int left, int top) {
  if (c.View() == nullptr) return false;
  const std::string path = fileName.empty() ? ChooseFile(ObjectFileChoice(false)) : fileName;
  std::string bytes;
  if (path.empty() || !platform::ReadFileBytes(platform::MapWindowsPath(path), &bytes)) return false;
  return ImportObjectBytes(c, bytes, atCaret, left, top);
}

std::string ExportMimeObject(C& c) {
  const std::string bytes = SelectionBytes(c);
  return bytes.empty() ? std::string() : platform::Base64Encode(bytes);
}

// Text that is not base64, or whose bytes are no object file, imports nothing.
bool ImportMimeObject(C& c, const std::string& text, bool atCaret, int left, int top) {
  if (c.View() == nullptr || text.empty()) return false;
  std::string bytes;
  if (!platform::Base64DecodeStrict(text, bytes) || bytes.empty()) return false;
  return ImportObjectBytes(c, bytes, atCaret, left, top);
}

CBasicObj* NamedObjectOrCell(C& c, const std::string& name) {
  if (CBasicObj* object = c.FindObjByName(name, nullptr)) return object;
  return c.FindCellByVar(name);
}

std::string GetCellStringBase64(C& c, const std::string& name) {
  if (c.View() == nullptr || c.WorkForm() == nullptr || name.empty()) return {};
  CBasicObj* object = NamedObjectOrCell(c, name);
  if (object == nullptr) return {};
  return platform::Base64Encode(WriteObjectsForClipboard({object}));
}

bool SetCellStringBase64(C& c, const std::string& name, const std::string& text) {
  if (c.View() == nullptr || c.WorkForm() == nullptr || name.empty()) return false;
  if (text.empty()) {
    c.WorkForm()->SetFieldValue(c.View(), Ansi(name), {});
    RepaintView(c);
    return true;
  }
  std::vector<std::unique_ptr<CBasicObj>> loaded;
  if (!ObjectsOfBytes(c, platform::Base64Decode(text), loaded)) return false;
  CBasicObj* target = NamedObjectOrCell(c, name);
  if (target != nullptr && !loaded.empty() && loaded.front() != nullptr) {
    auto* sourceText = dynamic_cast<CTextObj*>(loaded.front().get());
    auto* targetText = dynamic_cast<CTextObj*>(target);
    if (sourceText != nullptr && targetText != nullptr) {
      // The target's text as it was is the undo step of the copy.
      AddTextObjUndo(c.View()->UndoManager(), 2, targetText);
      targetText->SetWholeText(c.View(), sourceText->GetPlainText());
      targetText->Relayout(c.View(), 0, false);
    } else {
      target->CopyContentFrom(loaded.front().get());
    }
    c.RepaintObject(target);
    c.Document()->SetModified(1);
  }
  return true;
}

// ---- XML fragments ----

std::string GetElemData(C&, const std::string& text, const std::string& name) {
  CXmlDoc xml;
  std::string data;
  if (!xml.SetDocText(Ansi(text)) || !xml.FindElementDeep(Ansi(name), data)) return {};
  return Utf8(data);
}

std::string GetObjectXml(C& c, const std::string& name) {
  CBasicObj* object = c.FindObjByName(name, nullptr);
  if (object == nullptr) return {};
  std::string out;
  object->WriteXml(out, 0);
  return Utf8(out);
}

// A new object read from the element of that name in the text, on the current page.
bool InsertXmlObject(C& c, const std::string& text, const char* element, bool table) {
  CTableView* view = c.View();
  if (view == nullptr) return false;
  CXmlDoc xml;
  const char* badText = table ? "XML文件格式有误！" : "XML格式字符串有误！";
  if (!xml.SetDocText(Ansi(text))) {
    ShowMessage(badText);
    return false;
  }
  if (!xml.FindElement(element)) {
    ShowMessage(table ? "XML文件格式有误！找不到TableFrame节点。" : "XML格式字符串有误！找不到TextFrame节点。");
    return false;
  }
  if (view->GetCurPage() == nullptr) return true;
  // The element found is the reader's own level: its readers look among its children.
  CBasicObj* object = nullptr;
  if (table) {
    auto* frame = new CTableFrame(nullptr, CRect(200, 200, 600, 600));
    view->AddObjToCurPage(frame);
    frame->ReadTableXml(view, &xml);
    object = frame;
  } else {
    auto* frame = new CTextFrame(c.Document(), CRect(200, 200, 600, 600));
    view->AddObjToCurPage(frame);
    frame->ReadTextFrameXml(view, &xml);
    frame->Relayout(view, 0, false);
    object = frame;
  }
  view->InvalidateObj(object, false);
  // One undo step takes the new object away again.
  CObArray inserted;
  inserted.push_back(object);
  AddInsertObjUndo(view->UndoManager(), 2, inserted, 1);
  c.Document()->SetModified(1);
  RepaintView(c);
  return true;
}

// Inserts the Paragraph elements of a text (one Paragraph, or the Paragraph children of its root) at the caret
// in the body text, as one undo step. Text that does not parse, holds no paragraph, or finds no body text adds
// nothing.
bool ReadBodyParagraphXml(C& c, const std::string& text) {
  CTableView* view = c.View();
  CXmlDoc xml;
  if (!xml.SetDocText(Ansi(text))) {
    ShowMessage("XML格式字符串有误！");
    return false;
  }
  if (!xml.FindElement()) return false;
  CTextTool* tool = c.BodyTextTool();
  CTextObj* body = tool != nullptr ? tool->GetCaretTextObj(view) : nullptr;
  if (body == nullptr) return false;
  // The paragraphs are read into a text of the body's width that belongs to no page, then go in as one piece.
  CTextObj scratch(c.Document(), 0, 0, body->GetRect().Width(), body->GetRect().Height(), nullptr);
  int paragraphs = 0;
  // Each paragraph ends with its mark, so that the next one added, and the text after the caret, start a
  // paragraph of their own.
  auto readOne = [&] {
    ++paragraphs;
    scratch.ReadParagraphXml(view, &xml);
    scratch.AppendText(view, "\r", nullptr, nullptr);
  };
  if (xml.GetElementName() == "Paragraph") {
    readOne();
  } else {
    while (xml.FindChildElement("Paragraph")) {
      if (!xml.EnterElement()) continue;
      readOne();
      xml.LeaveElement();
    }
  }
  if (paragraphs == 0) return false;
  TextRowArray rows;
  scratch.CopyRange(view, TextPos(0, 0, 0), scratch.GetEndPos(), rows);
  view->SetCurTool(tool);
  tool->InsertFragmentAtCaret(view, rows);
  return true;
}

bool XmlAddParagraph(C& c, const std::string& objectName, const std::string& text) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr) return false;
  if (objectName.empty()) {
    if (!ReadBodyParagraphXml(c, text)) return false;
    c.Document()->SetModified(1);
    RepaintView(c);
    return true;
  }
  auto* object = dynamic_cast<CTextObj*>(c.FindObjByName(objectName, nullptr));
  if (object == nullptr) return false;
  CXmlDoc xml;
  if (!xml.SetDocText(Ansi(text))) {
    ShowMessage("XML格式字符串有误！");
    return false;
  }
  if (!xml.FindElement("Paragraph")) return false;
  // The object's text as it was is the undo step of the addition.
  AddTextObjUndo(view->UndoManager(), 2, object);
  object->ReadParagraphXml(view, &xml);
  object->Relayout(view, 0, false);
  const TextPos end = object->GetEndPos();
  object->SetCaretPos(end.row, end.sen, end.ch);
  c.RepaintObject(object);
  c.Document()->SetModified(1);
  return true;
}

bool AddXmlOfPageText(C& c, const std::string& text, short type) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr) return false;
  CXmlDoc xml;
  if (!xml.SetDocText(Ansi(text))) {
    ShowMessage("XML格式字符串有误！");
    return false;
  }
  if (!xml.FindElement("ParagraphArray")) {
    ShowMessage("找不到ParagraphArray节点！");
    return false;
  }
  CTextTool* tool = c.BodyTextTool();
  CTextObj* last = form->FindTextObjByIndex(form->GetMaxObjIndex());
  if (tool == nullptr || last == nullptr) return false;
  // The paragraphs are read into a text of the body's width that belongs to no page, and go in as one piece at
  // the body's end (type 0: in place of the whole body), so that one undo gives back the body of before. Each
  // paragraph but the first of a replacement starts after a paragraph mark of its own.
  CTextObj scratch(c.Document(), 0, 0, last->GetRect().Width(), last->GetRect().Height(), nullptr);
  bool first = true;
  while (xml.FindChildElement("Paragraph")) {
    if (!first || type != 0) scratch.AppendText(view, "\r", nullptr, nullptr);
    first = false;
    if (!xml.EnterElement()) continue;
    scratch.ReadParagraphXml(view, &xml);
    xml.LeaveElement();
  }
  view->SetCurTool(tool);
  if (type == 0) {
    tool->SelectAll(view);
  } else {
    tool->CancelSelection(view, false);
    tool->MoveCaretToEnd(view);
  }
  if (!first || type == 0) {
    TextRowArray rows;
    scratch.CopyRange(view, TextPos(0, 0, 0), scratch.GetEndPos(), rows);
    tool->InsertFragmentAtCaret(view, rows);
  }
  tool->MoveCaretToEnd(view);
  c.Document()->SetModified(1);
  RepaintView(c);
  return true;
}

// ---- field values as XML ----

bool SetXmlFieldValue(C& c, const std::string& text) {
  CXmlDoc xml;
  if (!xml.SetDocText(Ansi(text))) return false;
  ScopedWaitCursor wait;
  // Each value goes to the formulas' field-value table (emptied first) and to the document field of its name.
  FormulaFieldValues& fieldValues = FormulaFieldValues::Instance();
  fieldValues.Clear();
  auto pass = [&c, &fieldValues](const std::string& name, const std::string& value) {
    fieldValues.Set(name, value);
    c.SetCellString(Utf8(name), Utf8(value));
  };
  // The values of one text are one undo step (the document a template name opens is no part of it).
  CTableView* const view = c.View();
  if (xml.FindElement("UpdateRecord")) {
    while (xml.FindChildElement()) {
      const std::string name = xml.GetChildElementName();
      if (name == "TemplateFileName") {
        const std::string path = xml.GetChildElementData();
        if (CPellonData* doc = c.Document(); doc != nullptr && path != doc->GetPathName()) c.OnOpenFile(Utf8(path));
      } else if (name == "FieldValue" && xml.EnterElement()) {
        std::optional<CUndoStepScope> step;
        if (view != nullptr) step.emplace(view->UndoManager());
        while (xml.FindChildElement()) pass(xml.GetChildElementName(), xml.GetChildElementData());
        xml.LeaveElement();
      }
    }
  } else if (xml.FindElement("Table") && xml.FindChildElement("Rows") && xml.EnterElement()) {
    std::optional<CUndoStepScope> step;
    if (view != nullptr) step.emplace(view->UndoManager());
    while (xml.FindChildElement("Row")) {
      if (!xml.EnterElement()) continue;
      while (xml.FindChildElement()) pass(xml.GetChildElementName(), xml.GetChildElementData());
      xml.LeaveElement();
    }
    xml.LeaveElement();
  }
  if (CWorkForm* form = c.WorkForm(); form != nullptr && c.View() != nullptr) form->FillReportData(c.View());
  RepaintView(c);
  return true;
}

std::string GetXmlFieldValue(C& c) {
  CWorkForm* form = c.WorkForm();
  if (form == nullptr) return {};
  CXmlDoc xml;
  xml.SetDocText("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<UpdateRecord><FieldValue/></UpdateRecord>");
  // The fields go inside FieldValue: it becomes the parent level, with no element of its own yet.
  if (!xml.FindElement("UpdateRecord") || !xml.FindChildElement("FieldValue") || !xml.EnterElement() ||
      !xml.EnterElement())
    return {};
  form->ExportFieldValues(&xml);
  return Utf8(xml.GetDocText());
}

// ---- pictures ----

bool SaveCellImageToFile(C& c, const std::string& tableName, short row, short column, const std::string& fileName) {
  CTableCell* cell = c.FindTableCell(tableName, row, column);
  auto* picture = cell != nullptr ? dynamic_cast<CImage*>(cell->GetFillPicture()) : nullptr;
  if (picture == nullptr || fileName.empty()) return false;
  return picture->Dib().Image().save(QString::fromStdString(platform::MapWindowsPath(fileName)), "BMP");
}

}  // namespace

OcxDispatchEntries FragmentMethods() {
  return {
      Method("ExportObject", 285, &ExportObject),
      Method("ImportObject", 286, &ImportObject),
      Method("ExportMimeObject", 452, &ExportMimeObject),
      Method("ImportMimeObject", 453, &ImportMimeObject),
      Method("GetCellString_Base64", 581, &GetCellStringBase64),
      Method("SetCellString_Base64", 582, &SetCellStringBase64),
      Method("GetElemData", 389, &GetElemData),
      Method("GetObjectXml", 536, &GetObjectXml),
      Method("XML_InsertTableFrame", 431,
             +[](C& c, const std::string& text) { return InsertXmlObject(c, text, "TableFrame", true); }),
      Method("XML_InsertTextFrame", 468,
             +[](C& c, const std::string& text) { return InsertXmlObject(c, text, "TextFrame", false); }),
      Method("XML_AddParagraph", 467, &XmlAddParagraph),
      Method("AddXmlOfPageText", 477, &AddXmlOfPageText),
      Method("SetXMLFieldValue", 363, &SetXmlFieldValue),
      Method("GetXMLFieldValue", 364, &GetXmlFieldValue),
      Method("SaveCellImageToFile", 555, &SaveCellImageToFile),
  };
}

}  // namespace pellon
