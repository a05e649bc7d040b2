#pragma once
// The painting part of the floor of opening a record as a person meets it: what a shown control paints first
// (the grey around the pages, each page's paper and the text of the rows in the window, with their fonts and
// places), read from the control once, and a plain widget of the same size that paints it through Qt's plain
// text drawing, one QPainter::drawText per run: the text is shaped at every paint, as the control's is; nothing
// of it is prepared ahead (no QStaticText, no glyph runs kept).

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/editor/support/BenchControl.h"
#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/CellText.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon::bench {

struct ShownRun {
  QPoint baseline;  // in the host's pixels
  QFont font;
  QColor color;
  QString text;
};

struct FirstWindow {
  QRect area;                  // the page area (the frame's viewport) in the host's pixels
  std::vector<QRect> papers;   // the pages' paper in the host's pixels
  std::vector<ShownRun> runs;  // the runs of the rows in the window
  int rows = 0;                // how many rows they are in
};

inline QColor ColorOf(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// What the control shows now: every page in its window, and the runs of the body texts' rows that reach into it.
inline FirstWindow ReadFirstWindow(ShownControl& shown) {
  FirstWindow window;
  COFrame* frame = shown.control->Frame();
  CTableView* view = shown.control->View();
  CWorkForm* form = shown.control->WorkForm();
  if (frame == nullptr || view == nullptr || form == nullptr) return window;
  const QPoint at = frame->viewport()->mapTo(&shown.host, QPoint(0, 0));
  window.area = QRect(at, frame->viewport()->size());
  for (CTablePage* page : view->ShownPages()) {
    CRect r = page->GetRect();
    view->OffsetRectByOrigin(r);
    CSize size(form->m_pageWidth, form->m_pageHeight);
    view->MMToPixelPt(size);
    const QRect paper(at.x() + r.left, at.y() + r.top, size.cx, size.cy);
    if (!paper.intersects(window.area)) continue;
    window.papers.push_back(paper);
    for (CTextObj* body : page->BodyObjs()) {
      CRect bodyRect = body->GetRect();
      view->MMToPixelRect(bodyRect);
      for (int i = 0; i < body->GetRowCount(); ++i) {
        CTextRow* row = body->GetRow(i);
        CRect rowRect = row->GetRect();
        view->MMToPixelRect(rowRect);
        const QPoint rowAt = paper.topLeft() + QPoint(bodyRect.left + rowRect.left, bodyRect.top + rowRect.top);
        if (!QRect(rowAt, QSize(rowRect.Width(), rowRect.Height())).intersects(window.area.intersected(paper))) {
          continue;
        }
        ++window.rows;
        for (CSentence* run : row->Runs()) {
          if (run->Text().empty() || run->IsPageBreak() || run->Attrib().FollowObj != nullptr) continue;
          std::string text(run->StartsWithParaMark() ? run->Text().substr(2) : run->Text());
          FromCharCellText(text, false);
          if (text.empty()) continue;
          platform::Font made;
          run->CreateRunFont(view, nullptr, made, false);
          const platform::LogFont& logFont = made.GetLogFont();
          QFont font(platform::Cp936ToQString(logFont.FaceName()));
          font.setPixelSize(std::max(1, std::abs(logFont.height)));
          font.setWeight(logFont.weight >= 600 ? QFont::Bold : QFont::Normal);
          font.setItalic(logFont.italic != 0);
          CRect runRect = run->GetRect();
          view->MMToPixelRect(runRect);
          const QPoint top = rowAt + QPoint(runRect.left, runRect.top);
          window.runs.push_back(
              {top + QPoint(0, QFontMetrics(font).ascent()), font, ColorOf(run->Attrib().FontColor),
               platform::Cp936ToQString(text)});
        }
      }
    }
  }
  return window;
}

// A plain widget painting a FirstWindow as the control's frame paints its viewport: the grey, the papers with
// their edges, then the text.
class FirstWindowPainter : public QWidget {
 public:
  explicit FirstWindowPainter(FirstWindow window) : window_(std::move(window)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    for (const QRect& paper : window_.papers) painter.drawRect(paper.adjusted(0, 0, -1, -1));
    painter.setClipRect(window_.area);
    for (const ShownRun& run : window_.runs) {
      painter.setFont(run.font);
      painter.setPen(run.color);
      painter.drawText(run.baseline, run.text);
    }
  }

 private:
  FirstWindow window_;
};

}  // namespace pellon::bench
