#pragma once
// The editor's clipboard helpers over the desktop clipboard.
//
// Plain text is CF_TEXT: code page 936 bytes here, UTF-8 text on the desktop clipboard (converted at the
// boundary, so other programs paste it). The editor's own formats carry their bytes as they are:
// "Pellon FormatText" (copied text runs) and "Pellon Object" (copied objects: an archive stream holding the
// object list's count and each object with its class).
//
// A copy operation may put several formats on the clipboard one after the other (the fragment, then the plain
// text): AddClipboardData and SetClipboardText keep the formats already put there by this process as long as the
// clipboard still holds what this process put last; EmptyClipboard starts a new copy operation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/text/Cp936.h"

class QMimeData;

namespace pellon {

class CBasicObj;

// The registered format numbers of the editor's own formats.
std::uint32_t PellonObjectFormat();
std::uint32_t PellonFormatTextFormat();

// Empties the clipboard; the formats added afterwards make up one copy operation. False without a clipboard.
bool EmptyClipboard();
// Puts one format on the clipboard beside those of the current copy operation (a format already there is
// replaced). CF_TEXT takes code page 936 text. False without a clipboard or for an unknown format.
bool AddClipboardData(std::uint32_t format, std::string_view bytes);

// The clipboard's plain text (code page 936) into out; false (out unchanged) when it offers none or the question
// below is answered no. Superscript and subscript digits and signs become their plain characters.
bool GetClipboardText(std::string& out);
// The clipboard's plain text in pieces of one script each (platform::SplitForCp936). When it holds characters
// code page 936 cannot hold, a question names them and only "Yes" takes the text, with '?' for each of them;
// false (out unchanged) for "No" or when the clipboard offers no text.
bool GetClipboardTextPieces(std::vector<platform::Cp936Piece>& out);
// The question before text holding characters code page 936 cannot hold goes into the record: it names them and
// says they will be stored as '?'; true only for "Yes".
bool AcceptUnheldCharacters(const QString& unheld);
// Appends the clipboard's plain text to out in the cell form (two bytes a character): a double-byte character
// stays whole, CR and the characters 0x20..0x7F get a zero byte, a tab becomes the tab cell (tabsAsCells) or four
// space cells, every other control character (line feed among them) is dropped. False when there is no text.
bool GetClipboardCellText(std::string& out, bool tabsAsCells);
// Puts the text on the clipboard as CF_TEXT, beside the formats of the current copy operation.
bool SetClipboardText(std::string_view text);

// The document objects carried by a data object (the clipboard's or a drop's): objects is emptied (nothing is
// deleted; the caller owns what it held) and receives new objects that the caller owns. False for a null list,
// when the data offers plain text (text is pasted as text), or when it does not carry "Pellon Object". A damaged
// stream raises platform::ArchiveError after the objects read so far have been deleted.
bool ReadObjectsFromMimeData(std::vector<CBasicObj*>* objects, const QMimeData* data, void* archiveContext = nullptr);
// The same for the clipboard.
bool ReadObjectsFromClipboard(std::vector<CBasicObj*>* objects, void* archiveContext = nullptr);
// The "Pellon Object" bytes of an object list (the copy side of the above).
std::string WriteObjectsForClipboard(const std::vector<CBasicObj*>& objects);

}  // namespace pellon
