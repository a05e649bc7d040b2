#pragma once
// CSentence: a text run, a stretch of characters in one row that share one set of character attributes.
//
// The text is in the cell form (two bytes per character: a double-byte character keeps its bytes, a single-byte
// one is followed by a zero byte); every index counts bytes of that form. A run whose text starts with the cell
// of CR begins a paragraph; one that starts with 0x0C is a page break; one whose text is the single cell 0x16
// carries an embedded object (the following object of its attributes), which the run owns and is the parent of.
//
// A run is western when its text, after a leading paragraph mark, starts with a printable single-byte
// character; otherwise it is Chinese. Runs of different kinds are never joined.
//
// The rectangle is the run's place in its row (0.1 mm): left and top are set by the row, right and bottom by
// Measure.
//
// Archive form (schema 2000): the rectangle as four 32-bit ints, the attribute list (the character attributes
// that differ from their defaults, head first) as an object array, the text as a string.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/model/AttributeList.h"
#include "editor/model/BasicObj.h"
#include "editor/model/BlockPool.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/RunText.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

class CTextRow;
class CTextObj;

class CSentence : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CSentence)
  // A record holds tens of thousands of them: they come from a pool.
  PELLON_DECLARE_POOLED_NEW();

 public:
  static constexpr char kParaMark = 0x0D;
  static constexpr char kPageBreak = 0x0C;
  static constexpr char kObjectCell = 0x16;
  // Width of a run that is only a paragraph mark, 0.1 mm.
  static constexpr int kParaMarkWidth = 15;

  CSentence();
  CSentence(CBasicObj* owner, const CRect& rect);
  CSentence(CBasicObj* owner, const CRect& rect, std::string_view text, const SenAttrib& attrib);
  ~CSentence() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  // Passes over a stored run as Serialize reads it (see ScanAttribList); its text as ReadRunText reads it.
  static bool ScanStored(platform::StretchScan& scan) {
    constexpr std::size_t kRectSize = 4 * sizeof(std::int32_t);
    return scan.Skip(kRectSize) && ScanAttribList(scan) && scan.String();
  }
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  bool IsVisibleInDC(CEditView* view, CDC* dc) override;
  void RepaintRect(CEditView* view, int left, int top, int right, int bottom) override;
  bool IsActive() const override { return true; }
  void Draw(CEditView* view, CDC* dc) override;
  int GetLineHeight() const override;
  int GetWeight() const override { return Attrib().Weight; }
  void SetWeight(CEditView* view, int weight) override;
  int GetCharMargin() const override { return Attrib().CharMargin; }
  void SetCharMargin(CEditView* view, int margin) override;
  void SetAspectX(CEditView* view, int aspect) override;
  int GetAspectX() const override { return Attrib().AspectX; }
  std::string GetFontName() const override;
  void SetFontName(CEditView* view, const std::string& name) override;
  void SetSenMacro(CEditView* view, const std::string& macro) override;
  std::string GetSenMacro() const override { return Attrib().SenMacro; }
  bool GetItalic() const override { return Attrib().Italic != 0; }
  void SetItalic(CEditView* view, bool italic) override;
  COLORREF GetFontColor() const override { return Attrib().FontColor; }
  void SetFontColor(CEditView* view, COLORREF color) override;
  int GetFontHeight() const override;
  int GetUnderLine() const override { return Attrib().UnderLine; }
  void SetUnderLine(CEditView* view, int underline) override;
  void SetDeleteLine(CEditView* view, int deleteLine) override;
  int GetDeleteLine() const override { return Attrib().DeleteLine; }
  void SetSenType(CEditView* view, int type) override;
  int GetSenType() const override { return Attrib().SenType; }
  int SetAttribByCode(CEditView* view, int code, const AttribValue& value) override;
  void SetTextEffect(CEditView* view, int effect) override;
  int GetTextEffect() const override { return Attrib().TextEffect; }
  void SetSenGroundColor(CEditView* view, COLORREF color) override;
  COLORREF GetSenGroundColor() const override { return Attrib().SenGroundColor; }
  void SetFontSize(CEditView* view, int size) override;
  int GetFontSize() const override { return Attrib().FontNum; }
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void ShowFieldMenu(CEditView* view, int choice) override;

  // ---- the run's own virtual operations ----
  virtual std::string GetRunText() const { return std::string(m_text.view()); }
  virtual void SetRunText(std::string_view text) {
    m_text = text;
    TextChanged();
  }
  virtual int GetRunTextLength() const { return static_cast<int>(m_text.size()); }
  // The nominal advance of a full-width character, 0.1 mm.
  virtual int GetCharPitch() const;
  // The byte index nearest to a point given relative to the run (0.1 mm).
  virtual int HitTestChar(CEditView* view, int x, int y);
  // The offset of a byte index from the run's left edge (0.1 mm), with the run's top as y.
  virtual CPoint GetCharPos(CEditView* view, int index);
  virtual void PlaceOwnerCaret(CEditView* view);
  virtual void ShowMacroMenu(CEditView* view);

  // ---- text, kind and attributes ----
  std::string_view Text() const { return m_text.view(); }
  RunText& MutableText() {
    TextChanged();
    return m_text;
  }
  // The text for the layout of the owning text object alone, which accounts for its changes itself.
  RunText& TextForLayout() { return m_text; }
  const SenAttrib& Attrib() const { return m_attrib.Get(); }
  // Assigns the attributes (the embedded object stays; revision information is deep-copied).
  void SetAttrib(const SenAttrib& attrib);
  // The attributes to change in place: the run's own record (no longer shared with other runs).
  SenAttrib& MutableAttrib() { return m_attrib.Mutable(); }
  // The face name and the kind used for measuring: 0 for an empty text, IsWestern for a lone line-feed cell,
  // else the kind of the text (1 western, 0 Chinese). An empty face name becomes "宋体" first.
  std::string GetFontName(int* kind);
  bool StartsWithParaMark() const;
  bool IsPageBreak() const { return !m_text.empty() && m_text[0] == kPageBreak; }
  // Text of exactly one cell that starts with CR.
  bool IsBareParaMark() const;
  // The western kind of the text (after a leading paragraph mark).
  bool IsWesternText() const;
  bool IsWesternFlag() const { return (m_text.OwnerByte() & kWesternBit) != 0; }
  void SetWesternFlag(bool western) { SetOwnerBit(kWesternBit, western); }

  // The embedded object carried by the run (owned), or null.
  CBasicObj* GetFollowObj() const { return Attrib().FollowObj; }
  // Takes an object over as the run's embedded object (the old one is deleted); its parent becomes the run.
  void SetFollowObj(CBasicObj* object);
  // Hands the embedded object over to the caller (the run forgets it).
  CBasicObj* ReleaseFollowObj();

  void AddEmend(std::string_view user, std::int16_t mark, double date) { MutableAttrib().AddEmend(user, mark, date); }
  // Whether two runs may be joined into one.
  static bool IsSameCharAttrib(const CSentence* a, const CSentence* b);

  // ---- caret (kept by the owning text object) ----
  CTextRow* GetRow() const;
  CTextObj* GetOwnerTextObj() const;
  int GetCaretChar() const;
  void SetCaretChar(int index);

  // ---- measuring, drawing, hit testing ----
  void Measure(CEditView* view);
  // Builds the run's font for drawing; false when it cannot be made.
  bool CreateRunFont(CEditView* view, CDC* dc, platform::Font& font, bool western) const;
  int HitTestCharAt(CEditView* view, int x, int y) { return HitTestChar(view, x - m_rect.left, y - m_rect.top); }
  // Draws the part of the run within a clip given relative to the run (0.1 mm); a null clip is the whole run.
  void DrawClipped(CEditView* view, CDC* dc, const CRect& clip);

  // ---- justified runs ----
  bool IsStretchable() const;
  bool PrepareJustify(CEditView* view, CDC* dc);
  bool IsJustified() const;
  void ClearJustify();
  // The start positions (0.1 mm, relative to the run) of the justified cells, the end position(s) included.
  const std::vector<int>& JustifyPositions() const;

  // ---- storage ----
  // The attributes of the Sentence XML element, each preceded by a blank.
  std::string GetXmlAttributes() const;
  // The EmendArray element (the two newest revision records, newest first), or empty.
  std::string GetEmendXml() const;
  // The HTML fragment of the run; an embedded text frame is appended to the object array.
  std::string GetHtml(const std::string& prefix, CObArray* objects) const;

 private:
  struct JustifyTables {
    std::vector<std::uint16_t> codes;  // one per cell
    std::vector<int> cellEntry;        // the first width entry of each cell
    std::vector<int> positions;        // start positions, 0.1 mm, then the end entry (entries)
    std::vector<int> advances;         // device advances per entry
    // What the tables were made from (the text, the run's width and font, the measuring device) and what the
    // advances were made for (the view's resolution and zoom): tables made from the same are not made again.
    std::string madeFrom;
    std::vector<int> madeAt;
    std::vector<int> advancesFor;
  };

  // The justification tables of the runs that have them (made by PrepareJustify; few runs are justified at a
  // time, so they are kept aside rather than in every run).
  static std::unordered_map<const CSentence*, JustifyTables>& JustifiedRuns();
  // This run's tables, or null.
  JustifyTables* Justify() const;
  // The run's byte in its text holds two flags: the western kind, and whether the run has tables among the
  // justified runs, so that a run without them (nearly every run a record tears down) looks nothing up.
  static constexpr std::uint8_t kWesternBit = 1;
  static constexpr std::uint8_t kJustifiedBit = 2;
  bool HasJustifyTables() const { return (m_text.OwnerByte() & kJustifiedBit) != 0; }
  void SetOwnerBit(std::uint8_t bit, bool on) {
    m_text.SetOwnerByte(static_cast<std::uint8_t>(on ? m_text.OwnerByte() | bit : m_text.OwnerByte() & ~bit));
  }

  // Tells the row (and through it the text object) that the text changed.
  void TextChanged() {
    if (CBasicObj* row = GetParent()) row->OnContentTextChanged();
  }
  // Empties the run: justification tables, embedded object and revision information.
  void Empty();
  bool IsJustifiedInRow(CEditView* view) const;
  bool DrawJustified(CEditView* view, CDC* dc, const CRect& clip);
  // Draws plain text with one advance per byte: each stretch of single-byte characters in the run's western
  // font and each stretch of double-byte characters in its Chinese font, as if each were a run of its own.
  void DrawByCharacters(CEditView* view, CDC* dc, std::string_view text, const std::vector<int>& advances,
                        const CRect& clip);
  void RefreshJustifyAdvances(CEditView* view);
  int HitTestJustified(int x) const;
  int JustifiedCharPos(CEditView* view, int index);
  void RunMacro(CEditView* view);
  void SelectWordAtCaret(CEditView* view);
  static void MarkDocModified(CEditView* view);

  // Changes the attributes: a run without an embedded object then shares the changed record with other runs.
  template <class Change>
  void ChangeAttrib(Change change) {
    if (GetFollowObj() != nullptr) {
      change(MutableAttrib());
      return;
    }
    SenAttrib changed(Attrib());
    change(changed);
    m_attrib = SharedSenAttrib::Interned(changed);
  }

  // A record holds tens of thousands of runs: the attribute handle fills the padding after the object's own
  // members, and the western flag is the text's owner byte.
  SharedSenAttrib m_attrib;
  RunText m_text;
};

// Paints text with a text effect (0 plain; 1 shadow; 2 three-dimensional; 3 hollow; 4, 5 embossed; 6, 7
// engraved) at (x, y) in device pixels; `advances` holds one entry per byte (may be null).
void DrawTextEffect(CDC* dc, int x, int y, int width, int height, unsigned options, const CRect* clip,
                    std::string_view text, const int* advances, int effect);

}  // namespace pellon
