/*
 * Lays out a report in one pass over the rows, keeping the current page, the vertical position and
 * the current row as shared state. Each band is filled first, which resolves its texts and
 * measures its height, and then placed, which moves its items to page coordinates and advances the
 * position. Because a text may show the page number, a band that moves to a new page is filled
 * again there. The total page count is unknown until the end, so a mark character holds its place
 * and is replaced in a last step.
 */
#include "platform/report/ReportLayout.h"

#include <algorithm>

#include "platform/report/ReportDrawing.h"

namespace platform {
namespace {

// Stands for the page count while pages are laid out; replaced once the count is known.
const QString kPageCountMark = QString(QChar(0xE000));

// A band filled for one row, measured but not yet placed: items relative to the band's top.
struct FilledBand {
  std::vector<PreparedItem> items;
  int height = 0;
};

// Good for one run: Run moves the template and the pages into its result.
class Layout {
 public:
  Layout(std::shared_ptr<const ReportTemplate> source, const ReportDataSet& data, const ReportValueCallback& variables,
         const QDateTime& preparedAt)
      : source_(std::move(source)), t_(*source_), data_(data), variables_(variables), preparedAt_(preparedAt) {
    SetReportMapping(measure_);
  }

  PreparedReport Run() {
    const ReportBand* master = t_.Band(BandKind::MasterData);
    const int rows = master != nullptr ? data_.RowCount() : 0;
    // The first page starts before any row is seen, so a report without rows still has a page with
    // its title, headers and footers.
    StartPage(0, true);
    for (int row = 0; row < rows; ++row) {
      FilledBand band = Fill(*master, row);
      const bool pageFull = t_.rowsPerPage > 0 && rowsOnPage_ >= t_.rowsPerPage;
      // A break needs at least one row on the page. A band taller than a page is therefore placed
      // on a fresh page instead of causing breaks without end.
      if (rowsOnPage_ > 0 && (pageFull || y_ + band.height > DataBottom())) {
        EndData();
        EndPage();
        StartPage(row, true);
        // Starting the page changed the page number and the current row, so the texts and the
        // height found before may no longer hold.
        band = Fill(*master, row);
      }
      Place(std::move(band));
      // Updated after placing, so a page break caused by the next row still gives the footers the
      // last row of the finished page.
      lastRow_ = row;
      ++rowsOnPage_;
    }
    EndData();
    PlaceSummary();
    EndPage();
    ResolvePageCount();
    return PreparedReport(std::move(source_), std::move(pages_));
  }

 private:
  // The lowest position data rows may reach. With a content bottom of 2770, a column footer of 80
  // and a page footer of 100 it is 2590; a first page without page footer gets those 100 back.
  int DataBottom() const {
    return t_.page.ContentBottom() - t_.BandHeight(BandKind::ColumnFooter) - FooterHeight(pageNumber_);
  }

  int FooterHeight(int pageNumber) const {
    const ReportBand* footer = t_.Band(BandKind::PageFooter);
    if (footer == nullptr || (pageNumber == 1 && !footer->onFirstPage)) return 0;
    return footer->height;
  }

  void StartPage(int nextRow, bool withColumnHeader) {
    pages_.emplace_back();
    // Counted before any band is filled, so #page is already right in the title and the headers.
    ++pageNumber_;
    y_ = t_.page.marginTop;
    rowsOnPage_ = 0;
    currentRow_ = nextRow;
    if (pageNumber_ == 1) PlaceBandIfAny(BandKind::Title);
    const ReportBand* header = t_.Band(BandKind::PageHeader);
    if (header != nullptr && (pageNumber_ > 1 || header->onFirstPage)) Place(Fill(*header, nextRow));
    if (withColumnHeader) PlaceBandIfAny(BandKind::ColumnHeader);
  }

  // Fills the rest of the page with empty data rows (when asked), then the column footer.
  void EndData() {
    const ReportBand* master = t_.Band(BandKind::MasterData);
    if (master != nullptr && t_.fillEmptyRows && t_.rowsPerPage > 0) {
      // Empty rows count towards the limit like real ones: with 10 rows per page and 7 filled, up
      // to 3 follow as far as the height allows.
      while (rowsOnPage_ < t_.rowsPerPage && master->height > 0 && y_ + master->height <= DataBottom()) {
        Place(Fill(*master, -1));
        ++rowsOnPage_;
      }
    }
    // Filling empty rows set the current row to -1, and the column footer needs the last real row.
    currentRow_ = lastRow_;
    PlaceBandIfAny(BandKind::ColumnFooter);
  }

  void EndPage() {
    const ReportBand* footer = t_.Band(BandKind::PageFooter);
    if (footer == nullptr || (pageNumber_ == 1 && !footer->onFirstPage)) return;
    currentRow_ = lastRow_;
    // The footer sits at the bottom margin however far the rows reached. This moves y_, so the
    // summary has to be placed before EndPage.
    y_ = t_.page.ContentBottom() - footer->height;
    Place(Fill(*footer, lastRow_));
  }

  void PlaceSummary() {
    const ReportBand* summary = t_.Band(BandKind::Summary);
    if (summary == nullptr) return;
    FilledBand band = Fill(*summary, lastRow_);
    // A summary too tall for the rest of the page moves on, unless the page is still empty, where
    // a break would gain nothing.
    if (y_ + band.height > t_.page.ContentBottom() - FooterHeight(pageNumber_) && y_ > t_.page.marginTop) {
      EndPage();
      StartPage(lastRow_, false);
      band = Fill(*summary, lastRow_);
    }
    Place(std::move(band));
  }

  void PlaceBandIfAny(BandKind kind) {
    if (const ReportBand* band = t_.Band(kind)) Place(Fill(*band, currentRow_));
  }

  // Needs a started page. Boxes arrive relative to the band and leave relative to the paper.
  void Place(FilledBand band) {
    const int left = t_.page.marginLeft;
    for (PreparedItem& item : band.items) {
      item.box.left += left;
      item.box.right += left;
      item.box.top += y_;
      item.box.bottom += y_;
      pages_.back().items.push_back(std::move(item));
    }
    y_ += band.height;
  }

  // The band's objects with their texts for `row` (-1: an empty row, which shows no texts), grown to fit when
  // the band stretches.
  FilledBand Fill(const ReportBand& band, int row) {
    // Lookup reads the row from this member, so it has to be set before any text is resolved.
    currentRow_ = row;
    FilledBand filled;
    filled.height = band.height;
    std::vector<QString> texts(band.objects.size());
    for (size_t i = 0; i < band.objects.size(); ++i) {
      const ReportObject& object = band.objects[i];
      // Row -1 blanks just the data band. Other bands filled without a row still show their
      // literals and built-in values.
      if (object.kind != ObjectKind::Text || (row < 0 && &band == t_.Band(BandKind::MasterData))) continue;
      texts[i] = object.text.Resolve([this](const QString& name) { return Lookup(name); });
      if (band.stretch && object.wrap) {
        // An object at top 5 that needs 100 raises a band of 60 to 105, a growth of 45. The growth
        // has to be known before any box is adjusted, hence the second loop.
        filled.height = std::max(filled.height, object.box.top + MeasureTextHeight(measure_, object, texts[i]));
      }
    }
    const int growth = filled.height - band.height;
    for (size_t i = 0; i < band.objects.size(); ++i) {
      const ReportObject& object = band.objects[i];
      // A text object with no text, frame or fill would draw nothing, so it is left out.
      if (object.kind == ObjectKind::Text && texts[i].isEmpty() && object.frame == 0 && !object.fill) continue;
      // The item points into the template, which is why the prepared report shares ownership of
      // it.
      PreparedItem item{&object, object.box, std::move(texts[i])};
      if (growth > 0) Grow(item, band.height, growth);
      filled.items.push_back(std::move(item));
    }
    return filled;
  }

  // Objects that reach the band's bottom grow with it; a line's end on the bottom moves down.
  static void Grow(PreparedItem& item, int bandHeight, int growth) {
    if (item.source->kind == ObjectKind::Line) {
      if (item.box.top >= bandHeight) item.box.top += growth;
      if (item.box.bottom >= bandHeight) item.box.bottom += growth;
      return;
    }
    if (item.box.bottom >= bandHeight) item.box.bottom += growth;
  }

  QVariant Lookup(const QString& name) {
    // Names starting with '#' end here even when unknown, so neither the callback nor a column can
    // answer them.
    if (name.startsWith(u'#')) return BuiltIn(name);
    if (variables_) {
      // An invalid QVariant from the callback is still an answer and prints as empty text; just
      // std::nullopt passes the name on.
      if (std::optional<QVariant> value = variables_(name)) return *value;
    }
    return data_.Value(currentRow_, name);
  }

  QVariant BuiltIn(const QString& name) const {
    if (name == u"#page") return pageNumber_;
    // The mark is neither a number nor a date, so it passes through any format unchanged and
    // remains to be found later.
    if (name == u"#pages") return kPageCountMark;
    if (name == u"#row") return currentRow_ >= 0 ? QVariant(currentRow_ + 1) : QVariant();
    if (name == u"#rows") return data_.RowCount();
    if (name == u"#date") return preparedAt_.date();
    if (name == u"#time") return preparedAt_.time().toString(QStringLiteral("hh:mm:ss"));
    if (name == u"#title") return t_.title;
    return {};
  }

  void ResolvePageCount() {
    const QString count = QString::number(pages_.size());
    for (PreparedPage& page : pages_) {
      for (PreparedItem& item : page.items) item.text.replace(kPageCountMark, count);
    }
  }

  // Declared before t_, which is initialised from it.
  std::shared_ptr<const ReportTemplate> source_;
  const ReportTemplate& t_;
  const ReportDataSet& data_;
  const ReportValueCallback& variables_;
  QDateTime preparedAt_;
  DeviceContext measure_;

  std::vector<PreparedPage> pages_;
  int pageNumber_ = 0;
  // Where the next band goes, measured from the top of the paper and so including the margin.
  int y_ = 0;
  int rowsOnPage_ = 0;
  int currentRow_ = -1;
  int lastRow_ = -1;
};

}  // namespace

PreparedReport LayOutReport(std::shared_ptr<const ReportTemplate> source, const ReportDataSet& data,
                            const ReportValueCallback& variables, const QDateTime& preparedAt) {
  if (!source) return PreparedReport();
  return Layout(std::move(source), data, variables, preparedAt).Run();
}

}  // namespace platform
