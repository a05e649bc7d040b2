#pragma once
// A prepared report: the pages with every object placed and every text filled in, ready to be drawn on any
// device. Positions are in tenths of a millimetre from the page's top left corner.

#include <QString>
#include <memory>
#include <vector>

#include "platform/gdi/Geometry.h"
#include "platform/report/ReportTemplate.h"

namespace platform {

struct PreparedItem {
  const ReportObject* source = nullptr;  // the template object: kind and style
  Rect box;                              // lines: from (left, top) to (right, bottom)
  QString text;                          // texts: the filled-in text
};

struct PreparedPage {
  std::vector<PreparedItem> items;
};

class PreparedReport {
 public:
  PreparedReport() = default;
  PreparedReport(std::shared_ptr<const ReportTemplate> source, std::vector<PreparedPage> pages)
      : source_(std::move(source)), pages_(std::move(pages)) {}

  int PageCount() const { return static_cast<int>(pages_.size()); }
  bool IsEmpty() const { return pages_.empty(); }
  const PreparedPage& Page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  // The page as set up by the template (A4 portrait when there is none).
  const ReportPage& PageSetup() const { return source_ ? source_->page : kDefaultPage; }
  QString Title() const { return source_ ? source_->title : QString(); }
  const std::shared_ptr<const ReportTemplate>& Source() const { return source_; }
  // The texts of a page, one per line, in the order they were placed (for searching and tests).
  QString PageText(int index) const;

 private:
  static inline const ReportPage kDefaultPage{};
  std::shared_ptr<const ReportTemplate> source_;  // keeps the items' source objects alive
  std::vector<PreparedPage> pages_;
};

}  // namespace platform
