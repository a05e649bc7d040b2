#pragma once
// The reader of the native tagged text: it walks the text line by line and tag by tag, builds document bodies
// (a whole document) or paragraphs of a scratch section (a fragment being pasted), and keeps a stack of the
// containers it has opened. Damaged text never makes it read past a line, nest deeper than the model allows or
// append a node to a container of the wrong kind: the rest of such a line is skipped.

#include <string>
#include <string_view>
#include <vector>

#include "structured/model/Element.h"
#include "structured/model/TagText.h"

namespace structured {

class CBodyHost;
class CDocBody;
class CEditWndBase;
class CFieldElement;
class CLineObj;
class CSectionObj;

// Tag codes of the native format; -1 for any other name.
enum NativeTag : int {
  TAG_ZAV = 1,
  TAG_SECTION = 2,
  TAG_REVISIONS = 3,
  TAG_R = 4,
  TAG_VERSION = 5,
  TAG_STYLES = 6,
  TAG_S = 7,
  TAG_PAGESIZE = 8,
  TAG_HEADER = 9,
  TAG_CONTENT = 10,
  TAG_FOOTER = 11,
  TAG_P = 12,
  TAG_TABLE = 13,
  TAG_CELL = 14,
  TAG_C = 15,
  TAG_IMAGE = 24,
  TAG_DATA = 27,
  TAG_D = 28,
  TAG_MICRO = 29,
  TAG_FIELD = 30,
  TAG_CUSTOMERINFO = 31,
  TAG_DOCUMENTINFO = 32,
  TAG_INSTITUTION = 33,
  TAG_DOCAUTHOR = 34,
  TAG_SECTIONAUTHORS = 35,
  TAG_SECTIONAUTHOR = 36,
  TAG_SECTIONVERSIONS = 37,
  TAG_SECTIONVERSION = 38,
  TAG_FIXHEADER = 39,
};

// Exact, case-sensitive lookup in the tag table.
int LookupTagCode(std::string_view name);

// The three positional readers of one line. None reads beyond the line.
// The tag name after "<" (or "</", which sets closing); at most 31 bytes. The position is left on the blank or
// ">" that ends the name (or the line's end).
std::string_view ReadTagName(std::string_view line, size_t& pos, int& closing);
// The attributes from the position to the tag's end (">" or "/>", which sets empty); the position is left after
// it. Attribute values are unescaped; props entries go into their own map. False when the line ended first.
bool ReadTagAttributes(std::string_view line, size_t& pos, StringMap& attrs, StringMap& props, int& empty);
// The text content up to the next "<" (a trail byte is never taken for one), as it stands in the line.
std::string_view ReadElementSpan(std::string_view line, size_t& pos);
// The same, unescaped.
std::string ReadElementText(std::string_view line, size_t& pos);

// The type code of a record's doc-type name ("normal" 0, "templet" 1, "keyword" 2 … "media" 9); -1 for another.
int DocTypeCode(const std::string& docType);

// The root element's settings of a record being read; a font or line span not given keeps the present one.
struct CRecordRoot {
  int docType = 0;
  std::string name;
  std::string code;
  std::string id;
  bool hasFontFace = false;
  std::string fontFace;  // at most 31 bytes
  bool hasFontSize = false;
  int fontSize = 0;      // 0..1638
  bool hasLineSpan = false;
  int lineSpan = 0;      // 0..1000
  bool fixStyle = false;
};

// What the reader fills: the holder of the record's document bodies and of its document-wide settings. The
// editing engine is one; a program that only reads and writes records can be another.
class CReadTarget {
 public:
  CReadTarget() = default;
  virtual ~CReadTarget() = default;
  CReadTarget(const CReadTarget&) = delete;
  CReadTarget& operator=(const CReadTarget&) = delete;

  // The host and window the bodies read are created with (either may be null).
  virtual CBodyHost* GetBodyHost() = 0;
  virtual CEditWndBase* GetWindow() const = 0;
  virtual CDocBody* GetCurrentDocument() const = 0;
  virtual int GetDocumentCount() const = 0;
  // Takes a body read (the target owns it).
  virtual bool AddDocument(CDocBody* body) = 0;
  // Lays out the lines read so far, before the settings they were read under change.
  virtual void LayOutReadDocuments() = 0;
  virtual void SetRecordRoot(const CRecordRoot& root) = 0;
  // One of the document information blocks (customer, document, institution, author).
  virtual void ReadDocInfoElement(int tagCode, const StringMap& attrs) = 0;
  // Pasted elements count as inserted in the revision in progress.
  virtual bool IsRevisionMarking() const = 0;
};

class CNativeReader {
 public:
  // Deepest nesting the model has: section, table line, table, cell, line.
  static constexpr size_t kMaxDepth = 8;
  // Merged document bodies one text may create.
  static constexpr int kMaxBodies = 2048;

  // A whole document: the bodies go into the target's document array.
  explicit CNativeReader(CReadTarget& target);
  // A fragment: paragraphs go into the scratch section; header, footer and fixed header content is skipped.
  CNativeReader(CReadTarget& target, CSectionObj* scratch);
  CNativeReader(const CNativeReader&) = delete;
  CNativeReader& operator=(const CNativeReader&) = delete;

  void Read(std::string_view text);
  // A fragment held at least one table.
  bool ReadTable() const { return tableRead_; }

 private:
  struct Tag {
    int code = -1;
    int closing = 0;
    int empty = 0;
    StringMap attrs;
    StringMap props;
  };

  // Reads the tags of one line; `lineEnd` is the index of its LF in the text.
  void ReadLine(std::string_view text, size_t lineStart, size_t lineEnd);
  // Acts on one tag; false ends the line.
  bool OnOpening(Tag& tag, std::string_view line, size_t& pos, std::string_view text);
  bool OnClosing(const Tag& tag);
  bool OnDocumentOpening(Tag& tag);
  bool OnRoot(const Tag& tag);
  bool OnPageSize(const Tag& tag);
  bool OnSectionBlock(const Tag& tag);
  bool OnParagraph(const Tag& tag);
  bool OnTable(const Tag& tag);
  bool OnCell(const Tag& tag);
  bool OnText(const Tag& tag, std::string_view line, size_t& pos);
  bool OnField(const Tag& tag, std::string_view line, size_t& pos);
  bool OnImage(const Tag& tag, std::string_view text);

  // The line elements go into: the stack top when it is a line; in a fragment a new paragraph of the container
  // on top. Null when there is none.
  CLineObj* ElementLine();
  // A new line appended to the section or cell on top; null when the top is no such container.
  CLineObj* NewLineInContainer();
  // Finishes an element read into a line: revision of a paste, measuring of a document.
  void FinishElement(CFieldElement* element, bool revision);
  void Push(int nodeType, CElement* node);
  bool Pop(int nodeType);
  // Gives every container left open what the model needs (a line end, a cell line) and empties the stack.
  void Finish();
  void FinishLine(CLineObj* line);
  CDocBody* Body() const;

  CReadTarget& target_;
  bool fragment_;
  CSectionObj* scratch_ = nullptr;
  CDocBody* body_ = nullptr;
  std::vector<CObjHolder> stack_;
  bool skip_ = false;
  // The paragraph a fragment's loose elements opened; it ends where a paragraph or table begins.
  CLineObj* looseLine_ = nullptr;
  bool tableRead_ = false;
  size_t nextStart_ = 0;
  Tag tag_;
};

}  // namespace structured
