#pragma once
// The page setting of a structured record: paper, orientation, margins in millimetres, scale and the page
// options, with the table of known papers and the length-unit conversions.

#include <string>

namespace structured {

// Length unit codes.
enum LengthUnit : int { UNIT_INCH = 0, UNIT_CM = 1, UNIT_MM = 2, UNIT_PICA = 3, UNIT_POINT = 4, UNIT_TWIP = 5,
                        UNIT_PAPER = 7 };

double ToMillimetres(double value, int unit);
double FromMillimetres(double value, int unit);
double ConvertUnits(double value, int fromUnit, int toUnit);

struct PaperEntry {
  const char* name;
  double width;
  double height;
  int unit;
  double left, right, top, bottom;
};

int GetPaperCount();
const PaperEntry& GetPaper(int index);
// Index of a paper name in the table (exact comparison); 0 for an empty name or one not in the table.
int FindPaperIndex(const std::string& name);

class CPageSetting {
 public:
  explicit CPageSetting(const std::string& paperName = "A4");
  CPageSetting(const CPageSetting&) = default;
  CPageSetting& operator=(const CPageSetting&) = default;
  virtual ~CPageSetting() = default;

  void SetPaper(int index, int unit);
  void SetPaperByName(const std::string& name, int unit) { SetPaper(FindPaperIndex(name), unit); }
  void SetPaperIndex(int index);
  void SetPortrait() { portrait = true; }
  void SetLandscape() { portrait = false; }
  bool IsPortrait() const { return portrait; }
  std::string GetPaperName() const { return paperName_; }

  double GetPageWidth(int unit) const;
  double GetPageHeight(int unit) const;
  double GetTopMargin(int unit) const { return Get(top, unit); }
  double GetBottomMargin(int unit) const { return Get(bottom, unit); }
  double GetLeftMargin(int unit) const { return Get(left, unit); }
  double GetRightMargin(int unit) const { return Get(right, unit); }
  double GetBindingMargin(int unit) const { return Get(binding, unit); }
  double GetHeaderDistance(int unit) const { return Get(headerDistance, unit); }
  double GetFooterDistance(int unit) const { return Get(footerDistance, unit); }

  // The bounds a stored page setting is read within (millimetres): a paper side, a margin, and the least room
  // the margins leave for the text.
  static constexpr double kMinPageLength = 20;
  static constexpr double kMaxPageLength = 5000;
  static constexpr double kMaxMargin = 1000;
  // True when the setting is read back as it stands: sides and margins within their bounds, and the margins
  // leaving room for the text across and down the paper.
  bool IsStorable() const {
    auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    if (!within(width, kMinPageLength, kMaxPageLength) || !within(height, kMinPageLength, kMaxPageLength)) return false;
    for (double margin : {top, bottom, left, right, headerDistance, footerDistance, binding}) {
      if (!within(margin, 0, kMaxMargin)) return false;
    }
    return left + right + binding <= width - kMinPageLength && top + bottom <= height - kMinPageLength;
  }

  // Stored values, millimetres.
  double width = 210;
  double height = 297;
  double left = 28, right = 28, top = 28, bottom = 28;
  double binding = 0;
  double headerDistance = 0, footerDistance = 0;
  bool portrait = true;
  double scale = 1.0;
  int unit = UNIT_MM;
  int doubleFaced = 0;
  int headerStyle = 0;
  int drawShading = 0;
  int fixLineHeight = 0;
  int shadingType = 0;
  int drawBindingLine = 0;

 private:
  double Get(double millimetres, int toUnit) const { return ConvertUnits(millimetres, UNIT_MM, toUnit) * scale; }

  std::string paperName_;
};

}  // namespace structured
