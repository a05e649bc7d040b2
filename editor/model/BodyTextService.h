#pragma once
// What pages, work forms and the document ask of text objects: the body text chain (one text object per page
// column), the page headers and footers, the page number's frame and the body text's caret in the text tool.
// Text objects belong to the text layer, which installs its service when the program starts (InstalledService.h).
// Without it no text object is ever made: the stand-in makes none, finds none and leaves everything as it is.

#include <string>
#include <vector>

#include "editor/model/InstalledService.h"
#include "editor/model/Types.h"

namespace pellon {

class CBasicObj;
class CEditView;
class CPellonData;
class CTablePage;
class CTextObj;
class CTextRow;
class CWorkForm;
class CXmlDoc;
struct PageNumberLabel;

// The body text's caret and selection as offsets into the whole body text (-1: none), kept across a layout.
struct BodyCaretOffsets {
  int caret = -1;
  int selectionStart = -1;
  bool selection = false;
};

class BodyTextService {
 public:
  static constexpr const char* kServiceName = "BodyTextService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonTextClasses (editor_text)";

  virtual ~BodyTextService() = default;

  // ---- a text object as an object of its page ----
  virtual CBasicObj* AsObject(CTextObj* /*text*/) { return nullptr; }
  // The object as a text object; null when it is none.
  virtual CTextObj* AsTextObj(CBasicObj* /*object*/) { return nullptr; }
  // A new body text object over the column rectangle of the page; the caller owns it.
  virtual CTextObj* MakeBodyText(CPellonData* /*document*/, const CRect& /*column*/, CTablePage* /*page*/) {
    return nullptr;
  }

  // ---- the body text chain ----
  virtual int GetObjIndex(const CTextObj& /*body*/) { return -1; }
  virtual void SetObjIndex(CTextObj& /*body*/, int /*index*/) {}
  virtual bool NeedsLayout(const CTextObj& /*body*/) { return false; }
  // Marks the body text object as waiting for a layout (or not).
  virtual void SetNeedsLayout(CTextObj& /*body*/, bool /*needs*/) {}
  virtual int GetRowCount(const CTextObj& /*body*/) { return 0; }
  virtual void RemoveAllRows(CTextObj& /*body*/) {}
  virtual int GetRowLine(const CTextObj& /*body*/) { return 0; }
  virtual COLORREF GetRowLineColor(const CTextObj& /*body*/) { return 0; }
  virtual void SetRowLine(CTextObj& /*body*/, int /*rowLine*/, COLORREF /*color*/) {}
  // Places the body text object over its column; it waits for a layout when its size changed.
  virtual void FitToColumn(CTextObj& /*body*/, const CRect& /*column*/) {}
  // Lays the text object's text out again from its first row.
  virtual void Relayout(CTextObj& /*text*/, CEditView* /*view*/) {}
  // The rows that overflowed the body text object before: they go in at the head of this one.
  virtual void TakeRowsAtHead(CTextObj& /*body*/, std::vector<CTextRow*>& /*rows*/) {}
  // Every row of the body text object, taken out of it and handed to the caller.
  virtual void TakeAllRows(CTextObj& /*body*/, std::vector<CTextRow*>& /*rows*/) {}
  // The number of the text's runs that carry revision records.
  virtual long long CountRevisedRuns(const CTextObj& /*text*/) { return 0; }
  // The paragraphs of the body text objects' rows, one after the other, in the XML form.
  virtual std::string WriteParagraphsXml(const std::vector<const CTextObj*>& /*bodies*/, int /*indent*/) {
    return {};
  }

  // ---- the row at a page's left margin ----
  // The body text's row whose margin mark holds the point (page coordinates); null when none.
  virtual CTextRow* RowAtMargin(const CTextObj& /*body*/, int /*x*/, int /*y*/) { return nullptr; }
  // Deletes the row, selected through the text tool as the user would.
  virtual void DeleteRow(CEditView* /*view*/, CTextRow* /*row*/) {}

  // ---- the caret of the body text (the text tool's) ----
  virtual BodyCaretOffsets TakeCaretOffsets(CEditView* /*view*/) { return {}; }
  virtual void RestoreCaretOffsets(CEditView* /*view*/, const BodyCaretOffsets& /*offsets*/) {}
  // No selection, the caret at the start of the body text.
  virtual void ResetCaret(CEditView* /*view*/) {}
  // Lays the body text object out again; the caret and the selection stay on the same characters.
  virtual void RelayoutKeepingCaret(CEditView* /*view*/, CTextObj& /*body*/) {}
  // Whether there is a body text to append paragraphs to, and the text tool to do it.
  virtual bool CanAppendParagraph(CEditView* /*view*/, const CWorkForm& /*form*/) { return false; }
  // Appends the paragraph at the XML document's position to the end of the work form's body text, after a
  // paragraph break unless it is the first; false when there is no body text to append to.
  virtual bool AppendParagraphXml(CEditView* /*view*/, CWorkForm& /*form*/, CXmlDoc& /*xml*/, bool /*first*/) {
    return false;
  }
  // Reads the paragraph at the XML document's position into the end of the work form's body text and ends it
  // with a paragraph break; false when there is no body text to append to.
  virtual bool AppendParagraphAndBreakXml(CEditView* /*view*/, CWorkForm& /*form*/, CXmlDoc& /*xml*/) {
    return false;
  }

  // ---- page headers, footers and the page number ----
  // A new header or footer holding the TextFrame children of the XML document's current element; null without
  // the text layer.
  virtual CBasicObj* ReadPageHeadFoot(CPellonData* /*document*/, CEditView* /*view*/, CXmlDoc& /*xml*/) {
    return nullptr;
  }
  // The header or footer just set on the work form takes its place and lays its text out at its width.
  virtual void FitPageHeadFoot(CBasicObj& /*band*/, const CWorkForm& /*form*/, CEditView* /*view*/,
                               bool /*header*/) {}
  // A header set on a work form: the header's kind and its border below.
  virtual void MarkPageHeader(CBasicObj& /*band*/) {}
  // The frame that shows the page number's label on the page; the caller owns it.
  virtual CBasicObj* MakePageNumberFrame(CEditView* /*view*/, CTablePage* /*page*/, const PageNumberLabel& /*label*/) {
    return nullptr;
  }
};

// The installed service, or the stand-in.
inline BodyTextService& BodyText() { return InstalledService<BodyTextService>::Get(); }

}  // namespace pellon
