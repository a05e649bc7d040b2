#pragma once
// Drawing and measuring prepared report items on a device context. The report's logical unit is a tenth of a
// millimetre with y down; the mapping scales it to the device's resolution, so the measuring screen (96 dots
// per inch) lays a report out exactly as any printer or picture draws it.

#include <QString>

#include "platform/gdi/DeviceContext.h"
#include "platform/report/PreparedReport.h"

namespace platform {

// Logical units per inch of the report mapping.
inline constexpr int kReportUnitsPerInch = 254;

// Sets the report mapping on dc: tenths of a millimetre, y down, the page's top left corner at the device
// pixel `origin`, scaled by `zoom` beyond the device's own resolution.
void SetReportMapping(DeviceContext& dc, Point origin = {}, double zoom = 1.0);

// The height a text object needs for `text` at its width (its padding included), in tenths of a millimetre.
int MeasureTextHeight(DeviceContext& dc, const ReportObject& object, const QString& text);

// Draws one item (the dc must carry the report mapping).
void DrawReportItem(DeviceContext& dc, const PreparedItem& item);

// Draws a whole page: white paper, then every item, clipped to the page.
void DrawReportPage(DeviceContext& dc, const PreparedReport& report, int pageIndex, Point origin = {},
                    double zoom = 1.0);

}  // namespace platform
