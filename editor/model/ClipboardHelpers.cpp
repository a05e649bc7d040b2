/*
 * Moves text and document objects between the editor and the desktop clipboard. Writing goes
 * through Publish, which remembers the clipboard's data object so that the next format can be
 * added to the same copy operation instead of replacing it. Reading text runs from pieces to
 * joined bytes to cells, each function building on the one before, and a refusal at the first step
 * leaves the caller's output unchanged. Objects travel as an archive stream under the editor's own
 * format.
 */
#include "editor/model/ClipboardHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/CellText.h"
#include "platform/archive/Archive.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// What this process put on the clipboard last; only compared, never used to reach the data.
const QMimeData* g_lastSet = nullptr;

// Null when the process has no GUI application object, for example in a console program, so
// callers must test it before use.
QClipboard* DesktopClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

const QString& TextMime() {
  static const QString mime = QStringLiteral("text/plain");
  return mime;
}

// The clipboard takes ownership of the data. The pointer to remember is read back from the
// clipboard, because AddClipboardData later compares it with what mimeData() returns.
void Publish(QClipboard* clipboard, std::unique_ptr<QMimeData> data) {
  QMimeData* raw = data.release();
  clipboard->setMimeData(raw);
  g_lastSet = clipboard->mimeData();
}

void AppendCell(std::string& out, char c) {
  out += c;
  out += '\0';
}

}  // namespace

// The number is registered once per process. The name is what other running copies of the editor
// share, so changing it would stop them from recognising the data.
std::uint32_t PellonObjectFormat() {
  static const std::uint32_t format = platform::RegisterClipboardFormat("Pellon Object");
  return format;
}

std::uint32_t PellonFormatTextFormat() {
  static const std::uint32_t format = platform::RegisterClipboardFormat("Pellon FormatText");
  return format;
}

bool EmptyClipboard() {
  QClipboard* clipboard = DesktopClipboard();
  if (!clipboard) return false;
  // Publishing an empty data object, instead of clearing, makes g_lastSet match, so the first
  // format added afterwards joins this copy operation.
  Publish(clipboard, std::make_unique<QMimeData>());
  return true;
}

bool AddClipboardData(std::uint32_t format, std::string_view bytes) {
  QClipboard* clipboard = DesktopClipboard();
  if (!clipboard) return false;
  const QString mime = format == platform::CF_TEXT ? TextMime() : platform::ClipboardMimeType(format);
  if (mime.isEmpty() || format == platform::CF_UNICODETEXT) return false;
  auto data = std::make_unique<QMimeData>();
  const QMimeData* current = clipboard->mimeData();
  // Data handed to the clipboard is not altered in place, so a new object is filled with copies of
  // the earlier formats. They are copied before Publish, which may delete the old object. If
  // another program has set the clipboard since, nothing is carried over.
  if (current != nullptr && current == g_lastSet) {
    for (const QString& kept : current->formats()) {
      // New text also pushes out variants such as text/plain;charset=utf-8, which would otherwise
      // still offer the old text.
      if (kept == mime || (format == platform::CF_TEXT && kept.startsWith(TextMime()))) continue;
      data->setData(kept, current->data(kept));
    }
  }
  if (format == platform::CF_TEXT) {
    data->setText(platform::Cp936ToQString(bytes));
  } else {
    data->setData(mime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  Publish(clipboard, std::move(data));
  return true;
}

bool SetClipboardText(std::string_view text) {
  // CF_TEXT ends at its first zero byte, so the text is cut there.
  const std::size_t zero = text.find('\0');
  return AddClipboardData(platform::CF_TEXT, zero == std::string_view::npos ? text : text.substr(0, zero));
}

namespace {

// Appends the double-byte character whose lead byte is at i and steps over its trail byte; half a character (a
// lead byte without its trail byte) is dropped.
void AppendWholeCharacter(const std::string& bytes, std::size_t& i, std::string& out) {
  // On success i ends on the trail byte and the caller's loop steps past it. On failure i stays,
  // so the next byte is read on its own: 0xB0 followed by '1' loses 0xB0 and keeps '1'.
  if (i + 1 >= bytes.size() || !IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) return;
  out += bytes[i];
  out += bytes[++i];
}

}  // namespace

bool GetClipboardTextPieces(std::vector<platform::Cp936Piece>& out) {
  std::optional<std::string> utf8 = platform::GetClipboardData(platform::CF_UNICODETEXT);
  if (!utf8) return false;
  // A zero byte is a control character like the others (and DEL): it is dropped, the text after it is taken too.
  utf8->erase(std::remove_if(utf8->begin(), utf8->end(), [](char c) { return c == '\0' || c == '\x7F'; }),
              utf8->end());
  QString unheld;
  std::vector<platform::Cp936Piece> pieces = platform::SplitForCp936(QString::fromStdString(*utf8), &unheld);
  if (!unheld.isEmpty() && !AcceptUnheldCharacters(unheld)) return false;
  out = std::move(pieces);
  return true;
}

bool AcceptUnheldCharacters(const QString& unheld) {
  // The second button, No, is the default, so pressing Enter at once refuses. An answer other than
  // Yes counts as a refusal too.
  const int answer = platform::ShowMessage(
      QStringLiteral("文字中有病历不能保存的字符:\n%1\n这些字符将保存为“?”，是否仍然写入?").arg(unheld),
      platform::kSystemHintTitle, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  return answer == platform::IDYES;
}

bool GetClipboardText(std::string& out) {
  std::vector<platform::Cp936Piece> pieces;
  if (!GetClipboardTextPieces(pieces)) return false;
  out = platform::JoinCp936Pieces(pieces);
  return true;
}

bool GetClipboardCellText(std::string& out, bool tabsAsCells) {
  std::string bytes;
  if (!GetClipboardText(bytes)) return false;
  // Cells are collected apart and appended to out at the end. With tabsAsCells false, A, tab, B,
  // CR, LF gives seven cells, 14 bytes: A, four spaces, B and CR.
  std::string cells;
  cells.reserve(bytes.size() * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (platform::IsDBCSLeadByte(c)) {
      AppendWholeCharacter(bytes, i, cells);  // a double-byte character is its own cell
    } else if (c >= 0x80) {
      // A high byte that is no lead byte, such as the Euro sign 0x80, is a character of its own
      // and gets a zero byte.
      AppendCell(cells, bytes[i]);
    } else if (c == '\t') {
      if (tabsAsCells) {
        AppendCell(cells, '\t');
      } else {
        for (int space = 0; space < 4; ++space) AppendCell(cells, ' ');
      }
    } else if (c == '\r' || (c >= 0x20 && c != 0x7F)) {
      AppendCell(cells, bytes[i]);
    }
  }
  out += cells;
  return true;
}

bool ReadObjectsFromMimeData(std::vector<CBasicObj*>* objects, const QMimeData* data, void* archiveContext) {
  if (objects == nullptr) return false;
  // This test comes before the list is cleared, so data offering text leaves the caller's list as
  // it was. Without data or without the object format the list is emptied although the result is
  // false.
  if (data != nullptr && data->hasText()) return false;
  objects->clear();
  const QString mime = platform::ClipboardMimeType(PellonObjectFormat());
  if (data == nullptr || !data->hasFormat(mime)) return false;
  const QByteArray bytes = data->data(mime);
  platform::Archive ar = platform::Archive::Loading(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  ar.SetContext(archiveContext);
  std::vector<std::unique_ptr<CBasicObj>> read;
  ar.ReadOwnedObjectArray(read);  // on an error the objects read so far go with `read`
  // Null entries in the stream are skipped, so the list can be shorter than the stored count.
  // Ownership passes to the caller only here, after the whole stream has been read.
  for (auto& object : read) {
    if (object) objects->push_back(object.release());
  }
  return true;
}

bool ReadObjectsFromClipboard(std::vector<CBasicObj*>* objects, void* archiveContext) {
  QClipboard* clipboard = DesktopClipboard();
  return ReadObjectsFromMimeData(objects, clipboard ? clipboard->mimeData() : nullptr, archiveContext);
}

// The stream must keep the layout that ReadOwnedObjectArray expects in ReadObjectsFromMimeData, so
// a change on one side needs the same change on the other.
std::string WriteObjectsForClipboard(const std::vector<CBasicObj*>& objects) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObjectArray(objects);
  return ar.TakeBytes();
}

}  // namespace pellon
