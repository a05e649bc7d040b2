#pragma once
// CWorkForm: one sheet of a document: its name, page setup (0.1 mm), background, watermark, page numbering,
// zoom, optional password, page header and footer, and its pages (CTablePage), whose body text objects form the
// work form's body text chain.
//
// Archive form (schema 2006; schemas 2000 to 2005 are read): the page array first, then the form id, name,
// background picture (CImage or null), page size, orientation, margins, background colour, zoom, header and
// footer (or null), page-number settings, head and foot margins and the spare setting; from 2001 the column
// settings, from 2002 the password (stored-password transform), from 2003 the watermark, from 2004 the object
// name counter, from 2005 the total-pages and foot-bottom switches, from 2006 the missive header height.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CTableFrame;
class CTextObj;

class CWorkForm : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CWorkForm)

 public:
  CWorkForm();
  CWorkForm(CPellonData* document, int id, const std::string& name);
  ~CWorkForm() override;
  CWorkForm(const CWorkForm&) = delete;
  CWorkForm& operator=(const CWorkForm&) = delete;

  // ---- virtual operations in slot order (after run-time class and destructor) ----
  void Serialize(platform::Archive& ar) override;
  virtual void CopyFrom(const CWorkForm* other);
  virtual CWorkForm* Clone() const;
  virtual void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value);
  virtual void ExportFieldValues(CXmlDoc* xml);
  // "AllTextObj" is passed on as it stands; the pages then add the header and footer once (see CTablePage).
  virtual void CollectObjsByName(const std::string& name, CObArray& objects);

  // ---- pages and objects ----
  bool InitWorkForm();
  void AddPage(CTablePage* page);
  void InsertPage(CTablePage* page, int index);
  CTablePage* RemovePage(CTablePage* page, bool deleteIt);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CTablePage* GetPage(int index) const;
  int GetPageIndex(const CTablePage* page) const;
  CTablePage* FindPageOf(const CBasicObj* object) const;
  bool ContainsObj(const CBasicObj* object) const { return FindPageOf(object) != nullptr; }
  CSize GetPageSize() const { return CSize(m_pageWidth, m_pageHeight); }
  CRect GetPrintableRect() const;
  void SetMargins(int left, int top, int right, int bottom);
  CRect GetMargins() const { return CRect(m_leftMargin, m_topMargin, m_rightMargin, m_bottomMargin); }
  // A size no page can have (outside 1 .. kMaxPageExtent) changes nothing: the document could not be opened again.
  void SetPageSize(int width, int height) {
    if (width < 1 || width > kMaxPageExtent || height < 1 || height > kMaxPageExtent) return;
    m_pageWidth = width;
    m_pageHeight = height;
  }
  // Takes the picture over (null removes the background) and gives it the whole paper.
  void SetBackgroundObj(CBasicObj* picture);
  CBasicObj* GetBackgroundObj() const { return m_background; }
  // The page header and footer (CPageHeadFoot); stored, not deleted when replaced.
  void SetPageHead(CBasicObj* head);
  void SetPageFoot(CBasicObj* foot);
  CBasicObj* GetPageHead() const { return m_pageHead; }
  CBasicObj* GetPageFoot() const { return m_pageFoot; }
  int GetZoomMode() const { return m_zoomMode; }
  int GetZoomScale() const { return m_zoomScale; }
  void SetZoomMode(int mode) { m_zoomMode = mode; }
  void SetZoomScale(int scale) { m_zoomScale = scale; }
  void SetFormId(int id) { m_formId = id; }
  int GetFormId() const { return m_formId; }
  const std::string& GetName() const { return m_name; }
  // Sets the name; an empty name changes nothing.
  void SetWorkFormName(const std::string& name);
  void OffsetAllPages(int dx, int dy);
  CBasicObj* FindObjectByName(const std::string& name) const;
  CPellonData* GetDocument() const { return m_document; }
  void SetDocument(CPellonData* document) { m_document = document; }
  const std::vector<CTablePage*>& Pages() const { return m_pages; }
  // Counts the changes of the page list. PagesKeptSince says how many pages from the first are the same as at an
  // earlier count (0 when the changes since are no longer all known).
  unsigned GetPageChangeCount() const { return m_pageChanges.count; }
  size_t PagesKeptSince(unsigned changeCount) const { return m_pageChanges.KeptSince(changeCount, m_pages.size()); }

  // ---- body text chain ----
  int GetMaxObjIndex() const;
  // The runs of the body text objects' rows that carry at least one revision record.
  std::int16_t GetEmendCount() const;
  CTextObj* FindTextObjByIndex(int index) const;
  // Gives the body text object at a position among a page's body text objects the index after the highest.
  void GiveNextBodyIndex(CTablePage* page, size_t position);
  // The body text objects by their indexes from 0, up to the first index no object has.
  void CollectBodyObjs(std::vector<const CTextObj*>& bodies) const { CollectBodyObjsFrom(0, bodies); }
  // The same from an index on, after the first `from` objects of the list, which stay.
  void CollectBodyObjsFrom(size_t from, std::vector<const CTextObj*>& bodies) const;
  // Counts the changes of that list (checking first that every index stands as remembered). BodyObjsKeptSince
  // says how many objects from index 0 are the same as at an earlier count (0 when the changes since are no
  // longer all known).
  unsigned GetBodyListChangeCount() const;
  // A number no other work form made in this process has (what keeps a count of changes tells forms apart by it).
  unsigned GetSerial() const { return m_serial; }
  size_t BodyObjsKeptSince(unsigned changeCount) const { return m_bodyListChanges.KeptSince(changeCount, SIZE_MAX); }
  // Set when typing left body text objects of pages outside the window waiting for their layout; whoever
  // counts, prints, stores or shows those pages lays them out first.
  bool IsBodyLayoutDeferred() const { return m_bodyLayoutDeferred; }
  void SetBodyLayoutDeferred(bool deferred) { m_bodyLayoutDeferred = deferred; }
  CTextObj* GetPrevTextObj(const CTextObj* object) const;
  // Lays out the body text objects that wait for their layout (every one with `all`) in the order of their
  // indexes, those a layout leaves waiting after it included.
  void LayOutWaitingBodyObjs(CEditView* view, bool all);
  // The same for the waiting objects up to the index `last` (those of the pages in the window and before them);
  // the objects after it go on waiting. True when none waits any more.
  bool LayOutWaitingBodyObjsThrough(CEditView* view, int last);
  // The index of the first body text object that waits for its layout; -1 when none waits.
  int FirstWaitingBodyIndex() const;
  // Gives the body text objects their pages, page indexes and running indexes 0, 1, 2, ...; returns the page
  // count.
  int RenumberObjects();
  // Adds a new page of the document at the end, lays out its columns and numbers the body text objects. While the pages before
  // it stand as the last numbering left them, only the new page's objects are numbered (a full numbering would
  // give the others the numbers they have).
  CTablePage* AppendNumberedPage(CPellonData* document);
  // Deals the body text objects out again when the first page does not hold one per column, lays the columns
  // out, renumbers and drops trailing empty pages.
  int RelayoutPages(CEditView* view);
  void RemoveTrailingEmptyPages(CEditView* view);
  // With a bound view, every page lays out again its body text objects marked for a new layout.
  void RefreshLayout();

  // Empties the work form: undo lists, selection, every page but the first, the header and footer, the first
  // page's objects and the rows of its body text.
  void EmptyWorkForm(CEditView* view);
  // The pages' HTML one below the other, each followed by a rule at its bottom edge.
  std::string GetHtml(CEditView* view, int indent);

  // ---- numbered tables ----
  // The largest table number among the pages' tables (0 when none); the first table with a number, page by page.
  int GetMaxTableNumber() const;
  CTableFrame* FindTableByNumber(int number) const;
  // The table with the lowest number (0 included), as an object of its page; null when there is none.
  CBasicObj* FindLowestNumberedTable() const;
  // The tables numbered 1 .. GetMaxTableNumber() prepare their cells' formula references for the document.
  void BindDocument(CPellonData* document);

  // ---- page numbering ----
  void UpdatePageNumbers(CEditView* view);

  // ---- XML document form (the XML document stands inside the element) ----
  // Appends the WorkForm element at the indent (tabs): page setup, watermark, header and footer, numbering,
  // the pages with their placed objects, and the body text's paragraphs. The password is not written.
  void WriteWorkFormXml(std::string& out, int indent) const;
  // The Paragraph elements of the body text chain (every body text object by index), at the indent.
  std::string WriteParagraphArrayXml(int indent) const;
  // PageSetup children: each sets one field, kept within the bounds the page needs.
  void ReadPageSetupXml(CXmlDoc* xml);
  // Watermark children: String, FontName, FontSize (at least 10), Color, HorDraw.
  void ReadWatermarkXml(CXmlDoc* xml);
  // The Windows paper code of a page size (9 for A4 portrait), 256 for a custom size.
  static int PaperSizeFromDims(int width, int height);

  // ---- forwarding to pages ----
  void SetFieldValue(CEditView* view, const std::string& name, const std::string& value);
  std::string GetFieldValue(CEditView* view, const std::string& name) const;
  void CollectCellVars(CStringArray* names);
  // The first cell, page by page, whose variable name is `name` without regard to case (tables of the object
  // list first, then tables riding in the body text); null when none.
  CBasicObj* FindCellByVar(CEditView* view, const std::string& name) const;
  void FillReportData(CEditView* view);
  void SaveCurrentRecord(CEditView* view);
  // The host's work-flow step (function name and its two inputs), handed to every page.
  void SetWorkFlowInfo(const std::string& function, const std::string& input1, const std::string& input2);

  // ---- the work form's record database ----
  // An SQLite file beside the document: "<folder>/<file title>.files/<work form name>.db" (a file-system path,
  // the name in UTF-8); its first table holds
  // the records, whose column names match the names of fields and cells on the pages. Empty when the document
  // has no path name, the path has no extension, or the work form's name could leave that folder.
  std::string GetFormDatabasePath(const CPellonData* document) const;
  // Chooses the current record (99999: the last one) and loads its values into the pages. Without a readable
  // database nothing happens.
  void OpenRecordDatabase(CEditView* view, int index);
  // Puts the values of the current record into every page (empty texts when it lies outside the records).
  void LoadRecordValues(CEditView* view);
  // The number of records; 0 when there is no database or it cannot be read.
  int GetRecordCount(CEditView* view);
  int GetCurRecord() const { return m_curRecord; }
  void SetCurRecord(int record) { m_curRecord = record; }
  static constexpr int kLastRecord = 99999;

  // The largest paper side (10 m) and the most text columns a page is laid out with.
  static constexpr int kMaxPageExtent = 100000;
  static constexpr int kMaxPageColumns = 100;

  // ---- fields (lengths in 0.1 mm, colours 0x00BBGGRR) ----
  CEditView* m_boundView = nullptr;
  int m_zoomMode = 1;
  int m_zoomScale = 100;
  int m_pageWidth = 2100;
  int m_pageHeight = 2970;
  int m_pageOrient = 1;
  int m_leftMargin = 200;
  int m_topMargin = 200;
  int m_rightMargin = 200;
  int m_bottomMargin = 200;
  int m_headMargin = 150;
  int m_footMargin = 170;
  int m_spare = 0;
  int m_rowLine = 0;
  COLORREF m_rowLineColor = 0;
  int m_showPageMargin = 1;
  std::string m_watermark;
  std::string m_watermarkFont;  // 宋体
  std::uint16_t m_watermarkSize = 5000;  // 0.01 mm
  COLORREF m_watermarkColor = 0xE1E1E1;
  int m_watermarkHorizontal = 0;
  int m_columnCount = 1;
  int m_columnGap = 65;
  int m_columnLineType = 0;
  int m_columnLineWidth = 1;
  COLORREF m_columnLineColor = 0xC0C0C0;
  int m_columnOrient = 1;
  std::string m_password;
  COLORREF m_groundColor = 0xFFFFFF;
  int m_pageNumStyle = 0;
  int m_pageNumLocate = 5;
  int m_startPageNum = 1;
  int m_firstPageNoNum = 0;
  int m_showTotalPageNum = 0;
  int m_pageNumAtFootBottom = 0;
  int m_curRecord = 0;
  int m_maxObjIndex = 0;  // the object name counter of "Obj%d"
  CStringArray m_pendingFieldNames;
  int m_missiveHeaderHeight = 0;

 private:
  void ReadFields(platform::Archive& ar, std::uint32_t schema);
  void CheckPageSetup() const;
  void WriteFields(platform::Archive& ar) const;
  void AfterLoading(bool nameObjects);
  // Where the body text object of an index stands, if the remembered place still holds it.
  CTextObj* RememberedBodyObj(int index) const;
  void RememberBodyObjs() const;
  // Tells the pages from an index on their new places.
  void RenumberPagesFrom(int index);
  // After the last page came or went while the places held every index: the places follow without a scan.
  void FollowLastPageAdded();
  // Counts the changes of a list and, for the last few, the first index each changed.
  struct ChangeLog {
    static constexpr unsigned kKept = 16;
    unsigned count = 0;
    std::array<size_t, kKept> from{};
    void Note(size_t index);
    // How many entries from the first stand as they stood at an earlier count, at most `size`.
    size_t KeptSince(unsigned earlier, size_t size) const;
  };
  void FollowLastPageRemoved(const CTablePage* removed);
  // The first body text object from an index on that waits for its layout (any with `all`), up to the first
  // index no object has.
  CTextObj* NextBodyObjToLayOut(int from, bool all) const;
  // What the last layout of every waiting body text object left: the count of markings for a layout and the
  // count of changes of the list of body text objects then.
  struct AllLaidOut {
    bool taken = false;
    unsigned waiting = 0;
    unsigned bodies = 0;
  };
  AllLaidOut m_allLaidOut;
  // No body text object before this index waits for its layout: since the last layout of every waiting one,
  // those were neither marked nor changed in the list.
  int FirstIndexThatMayWait() const;

  CPellonData* m_document = nullptr;
  std::vector<CTablePage*> m_pages;  // owned
  ChangeLog m_pageChanges;
  unsigned m_serial = 0;
  int m_formId = 0;
  std::string m_name = "sheet";
  CBasicObj* m_background = nullptr;   // owned
  CBasicObj* m_pageHead = nullptr;  // owned
  CBasicObj* m_pageFoot = nullptr;  // owned
  // The place (page and position among its body text objects) of each body text object by its index, as the
  // last scan found them; every use checks the place still holds the object.
  struct BodyPlace {
    const CTablePage* page = nullptr;
    size_t pageIndex = 0;
    size_t position = 0;
    CTextObj* body = nullptr;
  };
  mutable std::vector<BodyPlace> m_bodyPlaces;
  // What the remembered places were taken from: no index was given since, and the pages are the same.
  mutable unsigned m_placesGeneration = 0;
  mutable size_t m_placesPageCount = 0;
  mutable const CTablePage* m_placesLastPage = nullptr;
  mutable bool m_placesTaken = false;
  mutable int m_placesMaxIndex = -1;  // the highest index the last scan found
  mutable ChangeLog m_bodyListChanges;  // of the places' objects, as CollectBodyObjs lists them
  // Whether no index was given and no page came or went since the places were taken.
  bool PlacesHoldAllIndexes() const;
  bool m_bodyLayoutDeferred = false;
  // What the last numbering of the body text objects left: their count and what it was taken with. It holds while
  // no index changed and no body text object was deleted (the index generation), no page came or went but at
  // the end through AppendNumberedPage and RemovePage, and the row line is the same.
  struct Numbering {
    bool taken = false;
    unsigned indexes = 0;
    int bodies = 0;
    int rowLine = 0;
    COLORREF rowLineColor = 0;
  };
  Numbering m_numbering;
  bool NumberingHolds() const;
  void NoteNumbering(int bodies);
  // Gives the body text objects of a page their page and the running indexes from a number on; returns the
  // number after the last given.
  int NumberPageObjs(size_t pageIndex, int running);
};

}  // namespace pellon
