#pragma once
// CRtfReader: imports a Rich Text Format document into the current work form of a view, in one pass without an
// intermediate tree. Text, character and paragraph formatting go to the end of the work form's last body text
// object; page size and margins to the work form; tables, pictures, embedded objects and the pictures of shapes
// become document objects.
//
// Everything a file can ask for is bounded: the input size, the group depth (32 saved groups), the token length
// (4093 bytes), the font and colour tables, the hexadecimal data of a picture or object, the pixel size of a
// picture and the cells of a table. A crafted file gets a failure code or loses the part that broke a bound;
// it never crashes or hangs the reader.
//
// Result codes of every step (16-bit): 0 success, -104 no match (the token is not this step's), -105 end of
// input, -102 read error, -106 font table out of memory, -108 out of memory or group stack exhausted.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "editor/control/RtfByteStack.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/Types.h"
#include "editor/model/TextPos.h"

namespace pellon {

class CTableView;
class CWorkForm;
class CTextObj;
class CTableFrame;
class CTableCell;
class CBasicObj;

namespace rtf {
inline constexpr std::int16_t kOk = 0;
inline constexpr std::int16_t kNoMatch = -104;
inline constexpr std::int16_t kEndOfInput = -105;
inline constexpr std::int16_t kReadError = -102;
inline constexpr std::int16_t kFontMemory = -106;
inline constexpr std::int16_t kNoMemory = -108;

// The parameter of a keyword written without digits.
inline constexpr int kNoValue = 32767;

// Bounds of one import.
inline constexpr std::size_t kMaxInputBytes = 256u << 20;
inline constexpr std::size_t kTokenBufferBytes = 4096;
inline constexpr std::size_t kMaxTokenBytes = 4093;
inline constexpr int kMaxGroups = 32;
inline constexpr std::size_t kLookAheadBytes = 4096;
inline constexpr std::size_t kMaxFonts = 4096;
inline constexpr std::size_t kMaxColors = 4096;
inline constexpr std::size_t kMaxDataBytes = 64u << 20;   // decoded bytes of one picture or object
inline constexpr int kMaxPicturePixels = 16384;           // width and height of a bitmap picture
inline constexpr int kMaxTableCells = 4096;               // cells of one table
inline constexpr int kMaxObjects = 4096;                  // tables, pictures and objects of one import
inline constexpr int kFarEdge = 30000;                    // 0.1 mm: cells reaching it are dropped
inline constexpr int kDefaultRowHeight = 480;             // twips

// Twips to tenths of a millimetre, truncating toward zero.
inline int TwipsToTenths(long long twips) { return static_cast<int>(twips * 254 / 1440); }

// Whether the token begins with the keyword and the next character is not a lowercase letter.
bool MatchKeyword(const std::string& token, const char* keyword);
// The numeric parameter: the token's trailing digits, negative after '-'; kNoValue without digits.
int KeywordValue(const std::string& token);
}  // namespace rtf

class CRtfReader {
 public:
  enum class TokenKind { kNone, kOpen, kClose, kWord, kText };

  CRtfReader();
  ~CRtfReader();
  CRtfReader(const CRtfReader&) = delete;
  CRtfReader& operator=(const CRtfReader&) = delete;

  // Takes the bytes to read and the view whose current work form receives them; allocates both stacks and sets
  // the document defaults. False without a view or work form, or when the input exceeds its bound.
  bool Init(std::string bytes, CTableView* view);
  // Reads the whole input; 0 when done.
  std::int16_t Parse();

  // What was read (for the caller and the tests).
  const std::map<std::int16_t, std::string>& Fonts() const { return m_fonts; }
  const std::vector<COLORREF>& Colors() const { return m_colors; }
  int Orientation() const { return m_orientation; }
  int GroupDepth() const { return m_depth; }
  // The characters of \u words that code page 936 cannot hold (read as '?'), each once, in order.
  const QString& Unheld() const { return m_unheld; }

 private:
  // ---- saved group state ----
  struct SectionState {
    std::int32_t paperWidth, paperHeight, marginLeft, marginRight, marginTop, marginBottom, orientation;
  };
  struct ParagraphState {
    std::int16_t alignment, verAlignment;
    std::int32_t firstIndent, leftIndent, rightIndent, spaceBefore, lineSpacing;
    std::uint32_t mask;
  };
  struct CharacterState {
    std::int32_t weight, underline, italic, subSuper, font, halfPoints, color, background, visible;
    std::uint32_t mask;
    std::int32_t symbol;  // a lone high byte switched the font to "Symbol"
    // The associated properties of double-byte text (\ab, \ai, \afs, \af given after \dbch); -1 when not given.
    std::int32_t wideWeight, wideItalic, wideHalfPoints, wideFont;
    std::int32_t associated;   // which text the associated properties describe (\loch, \hich, \dbch, \rtlch)
    std::int32_t unicodeSkip;  // \uc: fallback bytes written after each \u character
  };
  enum class Trail;
  struct InputPos {
    std::size_t pos;
    Trail trail;
  };
  struct Char {
    int c = -1;  // -1 at the end of the input
    bool literal = false;
    bool afterBreak = false;
  };

  // ---- input and tokens (RtfReader.cpp) ----
  InputPos Save() const { return {m_pos, m_trail}; }
  void Restore(const InputPos& at) {
    m_pos = at.pos;
    m_trail = at.trail;
  }
  Char ReadChar();
  bool ReadEscape(Char& out);
  // Reads one token without acting on braces; kNone at the end of the input.
  TokenKind LexToken();
  // The next token, \* dropped, braces acted on (group depth and saved state). kEndOfInput at the end.
  std::int16_t NextToken();
  // After a '{': when the next token (past \*) is a word, returns it without taking it; empty otherwise.
  // `ignorable` tells whether the word came after \*.
  std::string PeekGroupKeyword(InputPos* after, bool* ignorable = nullptr);
  std::int16_t PushGroup();
  std::int16_t PopGroup();
  void ResetParagraph();
  void ResetCharacter();
  bool IsWord(const char* keyword) const { return m_kind == TokenKind::kWord && rtf::MatchKeyword(m_token, keyword); }
  int Value() const { return rtf::KeywordValue(m_token); }
  // Reads tokens until the group opened at `depth` is closed.
  std::int16_t SkipGroup(int depth);

  // ---- destinations and keyword steps (RtfReader.cpp) ----
  std::int16_t HandleGroupStart();
  std::int16_t ReadFontTable(int depth);
  std::int16_t ReadColorTable(int depth);
  std::int16_t ReadDocKeyword();
  std::int16_t ReadParagraphKeyword();
  std::int16_t ReadCharacterKeyword();
  // \ab, \ai, \afs, \af and the keywords that say which text they describe.
  bool ReadAssociatedKeyword(int value);
  std::int16_t ReadUnicode();
  // Passes over the fallback that follows a \u character: `count` bytes, a control word counting as one.
  void SkipUnicodeFallback(int count);
  std::int16_t ReadText();
  // Text is gathered with the attributes it was read with, split into single-byte and double-byte runs, and
  // inserted as whole runs at the next keyword or brace.
  std::int16_t TakeText(const std::string& text);
  void PendText(std::string text, const SenAttrib& attrib);
  void FlushText();
  std::int16_t InsertPageBreak();
  std::int16_t EndParagraph();
  void ApplyPageSize(int width, int height);
  void ApplyMargin(int side, int value);
  // The attributes of single-byte text, or with `wide` those of double-byte text.
  SenAttrib MakeSenAttrib(bool wide = false) const;
  RowAttrib MakeRowAttrib(bool withIndent) const;
  CTextObj* Body();
  void InsertIntoBody(const std::string& text, bool paragraphEnd, const SenAttrib& attrib);
  void ApplyParagraph(CTextObj* body, bool withIndent);

  // ---- tables, pictures, objects, shapes, fields (RtfReaderObjects.cpp) ----
  std::int16_t ReadTableKeyword();
  std::int16_t StartRow();
  std::int16_t EndCell();
  void EndRow();
  void CloseTable(bool rebuild);
  std::int16_t CollectCellText(const std::string& text, bool paragraphEnd, const SenAttrib& attrib);
  CTableFrame* NewTable(int height);
  bool RowFits(int rowHeight) const;
  void Place(CBasicObj* object);
  std::int16_t ReadPicture(int depth);
  // Reads a picture group's keywords and its data bytes (m_picture is set).
  std::int16_t ReadPictureData(int depth, std::string& data);
  std::int16_t ReadObject(int depth);
  std::int16_t ReadShape(int depth);
  std::int16_t ReadField(int depth);
  // Appends the hexadecimal digits of a text token to `data`; kNoMemory past the data bound.
  std::int16_t AppendHex(std::string& data, bool& halfPending);
  CBasicObj* MakePicture(const std::string& data);
  void PlacePicture(CBasicObj* picture);

  // ---- state ----
  std::string m_input;
  std::size_t m_pos = 0;
  enum class Trail { kNone, kRaw, kEscaped };
  Trail m_trail = Trail::kNone;
  CTableView* m_view = nullptr;
  CWorkForm* m_form = nullptr;

  std::string m_token;
  TokenKind m_kind = TokenKind::kNone;
  int m_depth = 0;
  CByteStack m_groupStack;
  CByteStack m_lookAheadStack;

  SectionState m_section{};
  ParagraphState m_para{};
  CharacterState m_char{};
  int m_defaultTab = 720;
  int m_orientation = 1;
  int m_defaultFont = 0;
  int m_codePage = 0;
  bool m_chineseCodePage = false;
  int m_farEastLanguage = 0;
  int m_gutter = 0;

  std::vector<std::pair<std::string, SenAttrib>> m_pending;
  bool m_pendingInCell = false;
  bool m_afterWideText = false;  // the last text other than blanks was double-byte
  int m_highSurrogate = 0;
  QString m_unheld;

  std::map<std::int16_t, std::string> m_fonts;
  std::vector<COLORREF> m_colors;

  // Tables.
  bool m_tableOpen = false;
  bool m_inRow = false;
  CTableFrame* m_table = nullptr;
  CTableCell* m_collecting = nullptr;
  int m_rowHeight = rtf::kDefaultRowHeight;
  int m_rowLeft = 0;
  int m_rightEdge = 0;
  int m_cellIndex = 0;
  int m_tableCells = 0;
  int m_objects = 0;  // objects placed so far
  std::map<int, CRect> m_cellRects;
  std::map<int, int> m_cellAlignments;

  // Pictures and shapes.
  struct Picture {
    std::int32_t width = 0, height = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    std::int32_t bitmapMap = 0, bitsPerPixel = 0, dib = 0, mapMode = 255, emf = 0;
    bool hasWidth = false, hasHeight = false;  // \picw, \pich were given
  };
  Picture m_picture;
  CRect m_shapeRect;
};

// Imports the RTF file into the view's current work form. Failures are reported in a message box
// ("没有足够的内存执行操作。" or "打开文档失败。"; none when the file cannot be read) and give false.
bool ImportRtf(CTableView* view, const std::string& path);
// The same from bytes, without messages: the reader's result code (0 imported).
std::int16_t ImportRtfBytes(CTableView* view, std::string bytes);

}  // namespace pellon
