#pragma once
// Reads a report template from the bytes of a template file (format: TemplateFormat.md).
//
// The reader is strict and bounded: a file larger than kMaxTemplateBytes, an unknown element or attribute, a
// number out of range, an expression left open, a document type declaration or too many objects fail with a
// message naming the line and column. Pictures are read from files named relative to the template's folder
// (names that leave that folder are refused, and so are pictures larger than the limits below together); a
// picture file that is missing or unreadable leaves the picture empty and is not an error.

#include <QByteArray>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace platform {

inline constexpr qsizetype kMaxTemplateBytes = 1024 * 1024;
inline constexpr int kMaxTemplateObjects = 5000;
inline constexpr int kMaxTemplateTextLength = 10000;
inline constexpr int kMaxTemplatePictures = 64;
inline constexpr qint64 kMaxPictureFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 4000;
inline constexpr qint64 kMaxTemplatePicturePixels = 16'000'000;  // all pictures of a template together

// True and *out filled on success; false with *error (in English, naming line and column) otherwise.
// pictureFolder is the folder picture names are relative to (empty: pictures are not read).
bool ReadReportTemplate(const QByteArray& bytes, const QString& pictureFolder, ReportTemplate* out,
                        QString* error);

}  // namespace platform
