#pragma once
// The small self-drawn field kinds that take one character position in a line: the line break that ends every
// line, the horizontal rule, the page break, the page count, the page numbers, the date-time field and the
// menstrual-history formula (the days a period lasts over the days of the cycle).

#include <string>

#include "structured/model/FieldElement.h"

namespace structured {

// Common behaviour of the one-position fields.
class CSimpleField : public CFieldElement {
 public:
  explicit CSimpleField(int kind) : CFieldElement(kind) {}
  int Draw(CDC* dc, int x, int y) override;
  int GetLength() const override;
  bool StepChar(int pos, int direction, int& newPos) override;

 protected:
  // Records the change of the element's own data made in its dialog, from the props text `before`.
  void RecordDialogChange(const std::string& before);
  // The element's text extent in its font (script reduction and print scale as asked).
  platform::Size TextExtent(CDC* dc, const std::string& text, bool scriptFlag, bool printing, int index = -1) const;
  template <typename T>
  bool CloneAs(CFieldElement*& element) const;
  // A field's own tag: `<field props="field-type:TYPE; FONT"` + rest + "/>".
  std::string FieldTag(const char* type, const std::string& rest) const;
  // Its head, `<field props="field-type:TYPE; FONT"`, appended to `tag`.
  void AppendFieldTagHead(std::string& tag, const char* type) const;
};

class CLineBreakField : public CSimpleField {
 public:
  CLineBreakField() : CSimpleField(FET_LINEBREAK) {}
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  bool StepChar(int pos, int direction, int& newPos) override { return CFieldElement::StepChar(pos, direction, newPos); }
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  bool Clone(CFieldElement*& element) const override;
};

class CLineField : public CSimpleField {
 public:
  CLineField() : CSimpleField(FET_LINE) {}
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  std::string GetPropsText() const override;
  bool Clone(CFieldElement*& element) const override;
  std::string TagText(bool withRevisal) const;
};

class CPageBreakField : public CSimpleField {
 public:
  CPageBreakField() : CSimpleField(FET_PAGEBREAK) {}
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  void Write(CDocWriter& writer) override;
  bool Clone(CFieldElement*& element) const override;
};

// The page count, the page numbers and the date-time field share their painting: a text in a box.
class CTextBoxField : public CSimpleField {
 public:
  using CSimpleField::CSimpleField;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  virtual std::string GetBoxText() const = 0;

 protected:
  void MeasureBox(CDC* dc, bool scriptFlag, int index);
  void DrawBox(CDC* dc, int rowTop, int& x, int offset, int height, bool scriptFlag, int index, bool drawOnPrinter,
               COLORREF screenBack, COLORREF printBack);
};

class CPageCountField : public CTextBoxField {
 public:
  CPageCountField() : CTextBoxField(FET_PAGECOUNT) {}
  void SetCount(CDC* dc, int count);
  int GetCount() const { return count_; }
  std::string GetBoxText() const override { return std::to_string(count_); }
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  bool Clone(CFieldElement*& element) const override;

 private:
  // The tag; the revision attribute only in the record's own stored form.
  std::string TagText(bool withRevisal) const;
  int count_ = 0;
};

class CPageNumberField : public CTextBoxField {
 public:
  CPageNumberField() : CTextBoxField(FET_PAGENUMBER) {}
  void SetNumber(CDC* dc, int number);
  int GetNumber() const { return number_; }
  bool UsesArabicDigits() const { return arabic_; }
  void SetArabicDigits(bool arabic);
  // The props text with the numeral choice and the printable flag, which an element brought back by undo
  // takes again.
  std::string GetRecordedPropsText() const override;
  std::string GetDisplayValue() const override { return display_; }
  std::string GetBoxText() const override { return display_; }
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void ReadAttrs(const StringMap& attrs) override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  bool Clone(CFieldElement*& element) const override;

 protected:
  explicit CPageNumberField(int kind) : CTextBoxField(kind) {}
  virtual const char* FieldType() const { return "pagenumber"; }
  // The tag: `full` adds the numeral choice and the printable flag, `withRevisal` the revision attribute.
  std::string TagText(bool full, bool withRevisal) const;
  void UpdateDisplay();

  int number_ = 0;
  std::string display_ = "0";
  bool arabic_ = true;
};

// The page number that counts printed pages, whatever the start number.
class CInnerPageNumberField : public CPageNumberField {
 public:
  CInnerPageNumberField() : CPageNumberField(FET_INNER_PAGENUMBER) {}
  void Write(CDocWriter& writer) override;
  bool Clone(CFieldElement*& element) const override;

 protected:
  const char* FieldType() const override { return "pagenumberinternal"; }
};

class CDateTimeField : public CTextBoxField {
 public:
  CDateTimeField();
  std::string GetFormat() const { return format_; }
  void SetFormat(const std::string& format);
  std::string GetDisplayValue() const override { return display_; }
  std::string GetBoxText() const override { return display_; }
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  bool Clone(CFieldElement*& element) const override;

 private:
  std::string TagText() const;
  std::string format_;
  std::string display_;
};

class CMensesField : public CSimpleField {
 public:
  CMensesField();
  std::string GetDays() const { return days_; }
  std::string GetDaySpans() const { return daySpans_; }
  void SetValues(const std::string& days, const std::string& daySpans);
  void Measure(CDC* dc) override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  int FitChars(CDC* dc, int from, int available, int& rest, bool punctuation, int limit) override;
  void EditValue() override;
  void Activate(int charPos, int screenX, int screenY) override;
  void SelectKeywordAt(int pos) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  bool Clone(CFieldElement*& element) const override;

 private:
  std::string TagText(bool withRevisal) const;
  std::string days_;
  std::string daySpans_;
};

// Chinese numerals of 1 to 9999 (十, 十二, 一百零五, 一百一十, 一千零五十 …); empty for 0. Other numbers are
// written with Arabic digits.
std::string ChineseNumeral(int number);

}  // namespace structured
