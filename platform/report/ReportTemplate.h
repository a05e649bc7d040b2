#pragma once
// A report template in memory: the page, the bands and the objects on them, as the template reader builds it
// from a template file (the format is described in TemplateFormat.md beside this header).
//
// Every length is in tenths of a millimetre; band objects are placed relative to the band's top left corner,
// which sits at the page's left margin.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/gdi/Geometry.h"
#include "platform/report/ReportExpression.h"

namespace platform {

// The bands in the order they are listed; a report has at most one of each.
enum class BandKind { Title, PageHeader, ColumnHeader, MasterData, ColumnFooter, PageFooter, Summary };
inline constexpr int kBandKindCount = 7;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class LineStyle { Solid, Dash, Dot };
enum class ObjectKind { Text, Line, Rectangle, Picture };

// Frame sides of a text object.
inline constexpr unsigned kFrameLeft = 1;
inline constexpr unsigned kFrameTop = 2;
inline constexpr unsigned kFrameRight = 4;
inline constexpr unsigned kFrameBottom = 8;
inline constexpr unsigned kFrameAll = kFrameLeft | kFrameTop | kFrameRight | kFrameBottom;

struct ReportFont {
  QString face = QStringLiteral("宋体");
  double points = 10.5;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct ReportStroke {
  int width = 2;  // tenths of a millimetre; 0 = the thinnest line the device draws
  COLORREF color = RGB(0, 0, 0);
  LineStyle style = LineStyle::Solid;
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  // Text, rectangle and picture: the box in the band. Line: from (left, top) to (right, bottom).
  Rect box;
  ReportStroke stroke;  // a line, a rectangle's outline, a text's frame

  // Text.
  ReportExpression text;
  ReportFont font;
  HorizontalAlign align = HorizontalAlign::Left;
  VerticalAlign valign = VerticalAlign::Middle;
  bool wrap = false;
  bool shrink = false;               // a single line too wide for the box is drawn smaller (to half its size)
  int padding = 5;
  COLORREF color = RGB(0, 0, 0);
  unsigned frame = 0;                // kFrame* sides; rectangles always have all four
  std::optional<COLORREF> fill;      // text background, rectangle inside

  // Picture (read from a file beside the template when the template is loaded; null when it could not be).
  QImage picture;
  bool keepAspect = true;
};

struct ReportBand {
  BandKind kind = BandKind::MasterData;
  int height = 0;
  bool stretch = false;              // grows to fit wrapped text; objects reaching its bottom grow with it
  bool onFirstPage = true;           // page header and page footer: also on the first page
  std::vector<ReportObject> objects;
};

struct ReportPage {
  int width = 2100;   // of the page as printed (after the orientation)
  int height = 2970;
  bool landscape = false;
  int marginLeft = 100;
  int marginTop = 100;
  int marginRight = 100;
  int marginBottom = 100;

  int ContentBottom() const { return height - marginBottom; }
};

struct ReportTemplate {
  QByteArray sourceText;        // the template file's text (kept with saved prepared reports)
  QString sourceFolder;         // the folder its pictures were read from
  QString title;
  ReportPage page;
  int rowsPerPage = 0;          // 0: as many data rows as fit
  bool fillEmptyRows = false;   // with rowsPerPage: pages are filled up with empty data rows
  std::array<std::optional<ReportBand>, kBandKindCount> bands;

  const ReportBand* Band(BandKind kind) const {
    const auto& band = bands[static_cast<size_t>(kind)];
    return band ? &*band : nullptr;
  }
  // Every object of every band, bands in the order of BandKind (the numbering of saved prepared reports).
  std::vector<const ReportObject*> AllObjects() const {
    std::vector<const ReportObject*> all;
    for (const auto& band : bands) {
      if (!band) continue;
      for (const ReportObject& object : band->objects) all.push_back(&object);
    }
    return all;
  }
  int BandHeight(BandKind kind) const {
    const ReportBand* band = Band(kind);
    return band ? band->height : 0;
  }
};

}  // namespace platform
