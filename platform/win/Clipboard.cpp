/*
 * Puts byte strings on the desktop clipboard and reads them back, choosing the route by format
 * number. The two text formats share QMimeData's text and differ only in the conversion of the
 * bytes. Other numbers are looked up in a mutex-guarded registry for their name, from which the
 * MIME type is made. Numbers follow the order of registration and so mean nothing to another
 * process, whereas the MIME type depends on the name alone.
 */
#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <map>
#include <mutex>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace platform {
namespace {

constexpr uint32_t kFirstRegistered = 0xC000;

struct FormatRegistry {
  std::mutex mutex;
  std::map<std::string, uint32_t> byFoldedName;
  // Holds each name as first spelled; the map's keys are in lower case.
  std::vector<std::string> names;  // index = format - kFirstRegistered
};

FormatRegistry& Formats() {
  static FormatRegistry registry;
  return registry;
}

bool IsText(uint32_t format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

QClipboard* SystemClipboard() {
  // The cast gives null without an application object and also for a plain QCoreApplication, which
  // has no clipboard.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

uint32_t RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  FormatRegistry& registry = Formats();
  std::lock_guard lock(registry.mutex);
  const auto [entry, added] = registry.byFoldedName.emplace(MakeLower(name), 0);
  if (added) {
    // Taken before the name is appended, so the number matches its index: the third name
    // registered gets 0xC002.
    entry->second = kFirstRegistered + static_cast<uint32_t>(registry.names.size());
    registry.names.emplace_back(name);
  }
  return entry->second;
}

std::string ClipboardFormatName(uint32_t format) {
  FormatRegistry& registry = Formats();
  std::lock_guard lock(registry.mutex);
  // The lower bound is tested first because the unsigned subtraction would wrap for a small number
  // such as CF_DIB.
  if (format < kFirstRegistered || format - kFirstRegistered >= registry.names.size()) return {};
  return registry.names[format - kFirstRegistered];
}

QString ClipboardMimeType(uint32_t format) {
  if (IsText(format)) return QStringLiteral("text/plain");
  const std::string name = ClipboardFormatName(format);
  if (name.empty()) return {};
  QString mime = QStringLiteral("application/x-velmora-");
  // "Pellon Object" gives "application/x-velmora-pellon-object".
  for (char c : MakeLower(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    mime += plain ? QChar(QLatin1Char(c)) : QChar(QLatin1Char('-'));
  }
  return mime;
}

bool SetClipboardData(const std::vector<std::pair<uint32_t, std::string>>& formats) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  auto data = std::make_unique<QMimeData>();
  for (const auto& [format, bytes] : formats) {
    if (format == CF_TEXT) {
      data->setText(Cp936ToQString(bytes));
    } else if (format == CF_UNICODETEXT) {
      data->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    } else {
      const QString mime = ClipboardMimeType(format);
      // Leaves before setMimeData, so one unknown format keeps the clipboard's old contents whole.
      if (mime.isEmpty()) return false;
      data->setData(mime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
  }
  // The clipboard takes ownership of the object, hence release().
  clipboard->setMimeData(data.release());
  return true;
}

std::optional<std::string> GetClipboardData(uint32_t format) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return std::nullopt;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return std::nullopt;
  if (IsText(format)) {
    if (!data->hasText()) return std::nullopt;
    return format == CF_TEXT ? QStringToCp936(data->text()) : data->text().toStdString();
  }
  const QString mime = ClipboardMimeType(format);
  if (mime.isEmpty() || !data->hasFormat(mime)) return std::nullopt;
  const QByteArray bytes = data->data(mime);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool IsClipboardFormatAvailable(uint32_t format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return false;
  if (IsText(format)) return data->hasText();
  const QString mime = ClipboardMimeType(format);
  return !mime.isEmpty() && data->hasFormat(mime);
}

}  // namespace platform
