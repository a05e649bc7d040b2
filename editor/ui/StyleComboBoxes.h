#pragma once
// Owner-drawn combo boxes of the property pages:
//   CLineStyleComboBox: its entries are drawn as lines of the line styles (item data = style code);
//   CHatchStyleComboBox: its entries are drawn as rectangles filled with the hatch patterns (data = code).
// A change of the selection stores the entry's code and tells the parent through the sink: 0x07EF (line
// style, control id) or 0x07EE (hatch, control id). The texts of the entries are never shown.
// CNegNumListBox: the list of the four ways a negative number can be written, the red styles in red.

#include <QComboBox>
#include <QImage>
#include <QListWidget>

#include "editor/model/Types.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/UiMessages.h"

namespace pellon {

class CLineStyleComboBox : public CFlatComboBox {
 public:
  CLineStyleComboBox(QWidget* parent, int controlId);
  void SetSink(UiMessageSink sink) { m_sink = std::move(sink); }
  // "PS_NULL" 5, "PS_SOLID" 0, … "PS_4PIXEL_SOLID" 102.
  void FillBasicStyles();
  // Appends "PS_DOUBLE_THIN" 103 … "PS_T_THIN_B_FAT" 106.
  void FillDoubleStyles();
  // Selects the first entry of the style; nothing when none.
  void SelectStyle(int style);
  short CurrentStyle() const { return m_style; }
  void SetCurrentStyle(short style) { m_style = style; }
  COLORREF LineColour() const { return m_colour; }
  void SetLineColour(COLORREF colour) { m_colour = colour; }
  // The picture of one entry as the list draws it.
  QImage RenderEntry(int index, QSize size, bool selected) const;

 protected:
  QImage ClosedPicture(QSize size) const override;  // the current entry's line, never its text

 private:
  int m_id;
  COLORREF m_colour = 0;
  short m_style = 0;
  UiMessageSink m_sink;
};

class CHatchStyleComboBox : public QComboBox {
 public:
  static constexpr int kNoHatch = 99;
  CHatchStyleComboBox(QWidget* parent, int controlId);
  void SetSink(UiMessageSink sink) { m_sink = std::move(sink); }
  // "NULL" 99, then six entries "HS_HORIZONTA" with the codes 0 … 5.
  void FillHatchStyles();
  int CurrentHatch() const { return m_hatch; }
  void SetCurrentHatch(int hatch) { m_hatch = hatch; }
  COLORREF HatchColour() const { return m_colour; }
  void SetHatchColour(COLORREF colour) { m_colour = colour; }
  QImage RenderEntry(int index, QSize size, bool selected) const;

 protected:
  void paintEvent(QPaintEvent* event) override;  // the current entry's pattern, never its text

 private:
  int m_id;
  COLORREF m_colour = 0;
  int m_hatch = 3;
  UiMessageSink m_sink;
};

// Loading sets the current style (16 bits) and selects its entry; saving stores the current style.
void DDX_LineStyle(bool save, CLineStyleComboBox& box, int& style);
// Loading sets the current hatch (16 bits, sign-extended) without changing the selection; saving stores it.
void DDX_HatchStyle(bool save, CHatchStyleComboBox& box, int& hatch);

class CNegNumListBox : public QListWidget {
 public:
  explicit CNegNumListBox(QWidget* parent = nullptr);
  // Adds the four samples of the negative styles.
  void AddSamples();
  // The colour a sample is drawn in: red for items 1, 3, 5 and 6, black otherwise.
  static QColor SampleColour(int item);
};

}  // namespace pellon
