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
#include <vector>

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

// A piece of text for code page 936 and the script it is written in: 0 on the line, 1 superscript, 2 subscript.
struct Cp936Piece {
  std::string cp936;
  int script = 0;
};
// Text taken into code page 936 without replacing anything unasked: superscript and subscript digits and signs
// (⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿ, ₀…₉₊₋₌₍₎) become their plain characters in pieces of their own with their script; every other
// character the code page cannot hold is listed once in `unheld`, in order, and is written as '?'.
std::vector<Cp936Piece> SplitForCp936(const QString& text, QString* unheld);
// The pieces' text joined (the scripts dropped).
std::string JoinCp936Pieces(const std::vector<Cp936Piece>& pieces);

}  // namespace platform
