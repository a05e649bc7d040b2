/*
 * Collects the non-empty texts of one page; an index out of range gives an empty string.
 */
#include "platform/report/PreparedReport.h"

namespace platform {

QString PreparedReport::PageText(int index) const {
  if (index < 0 || index >= PageCount()) return QString();
  QStringList lines;
  for (const PreparedItem& item : Page(index).items) {
    if (!item.text.isEmpty()) lines << item.text;
  }
  return lines.join(u'\n');
}

}  // namespace platform
