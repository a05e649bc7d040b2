#pragma once
// Conversion between the controls' 8-bit text (code page 936) and UTF-8 / QString.
//
// Unconvertible input never fails and never throws:
//  - CP936 -> UTF-8: a byte that does not start a valid CP936 character (a stray trail byte, an unassigned
//    double-byte code, a lead byte cut off at the end) becomes U+FFFD and conversion goes on with the next byte.
//  - UTF-8 -> CP936: a character that code page 936 cannot hold, and each byte of malformed UTF-8, becomes '?',
//    as the Windows conversion writes its default character.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

std::string Cp936ToUtf8(std::string_view cp936);
std::string Utf8ToCp936(std::string_view utf8);

// GB18030 (the superset of code page 936 with four-byte characters for the rest of Unicode) to UTF-8, with the
// same U+FFFD for a byte that starts no character; the euro sign at 0x80 of code page 936 is read too.
std::string Gb18030ToUtf8(std::string_view gb18030);

QString Cp936ToQString(std::string_view cp936);
std::string QStringToCp936(const QString& text);

// Each thread converts with converters of its own, opened on first use and released when the thread ends: how
// many all living threads hold now.
size_t Cp936ConvertersOpen();

}  // namespace platform
