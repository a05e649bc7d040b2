/*
 * Converts lengths between units and fills a page setting from a fixed table of papers.
 * Conversions pass through millimetres, the unit the setting stores its sides and margins in; the
 * getters convert to the caller's unit and apply the scale last. A paper name or index that
 * matches nothing falls back to row 0, A4, so no lookup reports failure.
 */
#include "structured/model/PageSetting.h"

namespace structured {

// The pica, point and twip factors are 25.4 divided by 6, 72 and 1440. A code without a case,
// UNIT_PAPER among them, returns the value unchanged.
double ToMillimetres(double value, int unit) {
  switch (unit) {
    case UNIT_INCH: return value * 25.4;
    case UNIT_CM: return value * 10;
    case UNIT_MM: return value;
    case UNIT_PICA: return value * 4.2333333333333325;
    case UNIT_POINT: return value * 0.35277777777777775;
    case UNIT_TWIP: return value * 0.017638888888888888;
    default: return value;
  }
}

// The factors are the reciprocals of those in ToMillimetres, so the two must change together.
double FromMillimetres(double value, int unit) {
  switch (unit) {
    case UNIT_INCH: return value * 0.03937007874015748;
    case UNIT_CM: return value * 0.1;
    case UNIT_MM: return value;
    case UNIT_PICA: return value * 0.23622047244094488;
    case UNIT_POINT: return value * 2.8346456692913384;
    case UNIT_TWIP: return value * 56.69291338582677;
    default: return value;
  }
}

// One inch to points: 1 becomes 25.4 mm, and 25.4 times 2.8346 gives 72.
double ConvertUnits(double value, int fromUnit, int toUnit) {
  return FromMillimetres(ToMillimetres(value, fromUnit), toUnit);
}

namespace {

constexpr double kM = 28;  // the margins of the millimetre papers

// Row order matters: row 0 is the fallback and kCustom is a row number. Margins stand in the row's
// own unit, like the sides.
const PaperEntry kPapers[] = {
    {"A4", 210, 297, UNIT_MM, kM, kM, kM, kM},
    {"B5", 176, 250, UNIT_MM, kM, kM, kM, kM},
    {"16K", 194, 270, UNIT_MM, kM, kM, kM, kM},
    {"A0", 841, 1189, UNIT_MM, kM, kM, kM, kM},
    {"A1", 594, 841, UNIT_MM, kM, kM, kM, kM},
    {"A2", 420, 594, UNIT_MM, kM, kM, kM, kM},
    {"A3", 297, 420, UNIT_MM, kM, kM, kM, kM},
    {"A5", 148, 210, UNIT_MM, kM, kM, kM, kM},
    {"A6", 105, 148, UNIT_MM, kM, kM, kM, kM},
    {"A7", 74, 105, UNIT_MM, kM, kM, kM, kM},
    {"A8", 52, 74, UNIT_MM, kM, kM, kM, kM},
    {"A9", 37, 52, UNIT_MM, kM, kM, kM, kM},
    {"A10", 26, 37, UNIT_MM, kM, kM, kM, kM},
    {"B0", 1000, 1414, UNIT_MM, kM, kM, kM, kM},
    {"B1", 707, 1000, UNIT_MM, kM, kM, kM, kM},
    {"B2", 500, 707, UNIT_MM, kM, kM, kM, kM},
    {"B3", 353, 500, UNIT_MM, kM, kM, kM, kM},
    {"B4", 250, 353, UNIT_MM, 21, 21, 21, 21},
    {"B6", 125, 176, UNIT_MM, kM, kM, kM, kM},
    {"B7", 88, 125, UNIT_MM, kM, kM, kM, kM},
    {"B8", 62, 88, UNIT_MM, kM, kM, kM, kM},
    {"B9", 44, 62, UNIT_MM, kM, kM, kM, kM},
    {"B10", 31, 44, UNIT_MM, kM, kM, kM, kM},
    {"C0", 917, 1297, UNIT_MM, kM, kM, kM, kM},
    {"C1", 648, 917, UNIT_MM, kM, kM, kM, kM},
    {"C2", 458, 648, UNIT_MM, kM, kM, kM, kM},
    {"C3", 324, 458, UNIT_MM, kM, kM, kM, kM},
    {"C4", 229, 324, UNIT_MM, kM, kM, kM, kM},
    {"C5", 162, 229, UNIT_MM, kM, kM, kM, kM},
    {"C6", 114, 162, UNIT_MM, kM, kM, kM, kM},
    {"C7", 81, 114, UNIT_MM, kM, kM, kM, kM},
    {"C8", 57, 81, UNIT_MM, kM, kM, kM, kM},
    {"C9", 40, 57, UNIT_MM, kM, kM, kM, kM},
    {"C10", 28, 40, UNIT_MM, kM, kM, kM, kM},
    {"Legal", 8.5, 14, UNIT_INCH, 1, 1, 1, 1},
    {"Folio", 7.5, 10, UNIT_INCH, 1, 1, 1, 1},
    {"Letter", 8.5, 11, UNIT_INCH, 1, 1, 1, 1},
    {"1/3 A4", 99, 210, UNIT_MM, kM, kM, kM, kM},
    {"1/4 A4", 74, 210, UNIT_MM, kM, kM, kM, kM},
    {"1/8 A4", 37, 210, UNIT_MM, kM, kM, kM, kM},
    {"1/4 A3", 105, 297, UNIT_MM, kM, kM, kM, kM},
    {"1/3 A5", 70, 148, UNIT_MM, kM, kM, kM, kM},
    {"DL Envelope", 110, 220, UNIT_MM, 1.8, 1.8, 1.8, 1.8},
    {"C6/C5 Envelope", 114, 229, UNIT_MM, 1.8, 1.8, 1.8, 1.8},
    {"Envelope No10", 104.8, 241.3, UNIT_MM, 1.8, 1.8, 1.8, 1.8},
    {"Envelope 6x9", 6, 9, UNIT_INCH, 1, 1, 1, 1},
    {"Custom", 210, 297, UNIT_MM, kM, kM, kM, kM},
};

// The zero-based row of "Custom" in kPapers; a row inserted above it shifts this number.
constexpr int kCustom = 46;

}  // namespace

int GetPaperCount() { return static_cast<int>(sizeof kPapers / sizeof kPapers[0]); }

const PaperEntry& GetPaper(int index) {
  return kPapers[index >= 0 && index < GetPaperCount() ? index : 0];
}

int FindPaperIndex(const std::string& name) {
  if (name.empty()) return 0;
  for (int i = 0; i < GetPaperCount(); ++i) {
    if (name == kPapers[i].name) return i;
  }
  return 0;
}

CPageSetting::CPageSetting(const std::string& paperName) {
  SetPaper(0, UNIT_PAPER);  // A4 first, so that "Custom" starts from its values
  SetPaperByName(paperName, UNIT_PAPER);
}

// For Letter with UNIT_PAPER the unit becomes inches, while width is stored as 8.5 * 25.4 = 215.9.
// The unit passed in never alters the stored lengths. Orientation, scale and binding margin are
// left alone.
void CPageSetting::SetPaper(int index, int unitCode) {
  if (index < 0 || index >= GetPaperCount()) index = 0;
  const PaperEntry& paper = kPapers[index];
  unit = unitCode == UNIT_PAPER ? paper.unit : unitCode;
  // Custom keeps the sides and margins the setting already has.
  if (index != kCustom) {
    width = ToMillimetres(paper.width, paper.unit);
    height = ToMillimetres(paper.height, paper.unit);
    top = ToMillimetres(paper.top, paper.unit);
    bottom = ToMillimetres(paper.bottom, paper.unit);
    left = ToMillimetres(paper.left, paper.unit);
    right = ToMillimetres(paper.right, paper.unit);
  }
  headerDistance = 0;
  footerDistance = 0;
  paperName_ = paper.name;
}

// Changes the name alone; sides, margins and unit stay, unlike in SetPaper.
void CPageSetting::SetPaperIndex(int index) { paperName_ = GetPaper(index).name; }

// The sides are swapped only on reading: A4 in landscape at scale 0.5 is 297 * 0.5 = 148.5 mm
// wide.
double CPageSetting::GetPageWidth(int toUnit) const { return Get(portrait ? width : height, toUnit); }
double CPageSetting::GetPageHeight(int toUnit) const { return Get(portrait ? height : width, toUnit); }

}  // namespace structured
