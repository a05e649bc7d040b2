/*
 * Text-only helpers that check and rewrite addresses before a transfer sees them; nothing here
 * touches the network. Two encoders share AppendPercent but treat their input differently:
 * NormalizeAddress takes an address that may already be encoded, while EncodeFtpPath takes a raw
 * file name. The functions with a bool result write their output only on success, so a caller's
 * string is unchanged after a refusal.
 */
#include "platform/net/Address.h"

namespace platform {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Writes one byte as '%' and two upper-case hex digits: 0xE9 has the high half 14 and the low half
// 9, giving "%E9".
void AppendPercent(std::string* out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 0x0f]);
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

std::string AddressScheme(std::string_view address) {
  const size_t colon = address.find("://");
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const char c = LowerAscii(address[i]);
    const bool later = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    const bool allowed = (c >= 'a' && c <= 'z') || (i > 0 && later);
    if (!allowed) return {};
    scheme.push_back(c);
  }
  return scheme;
}

bool IsHttpAddress(std::string_view address) {
  const std::string scheme = AddressScheme(address);
  return scheme == "http" || scheme == "https";
}

bool NormalizeAddress(std::string_view address, std::string* normalized, std::string* problem) {
  std::string out;
  out.reserve(address.size());
  const size_t schemeLength = AddressScheme(address).size();
  for (size_t i = 0; i < address.size(); ++i) {
    const char ch = i < schemeLength ? LowerAscii(address[i]) : address[i];
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      if (problem) *problem = "the address holds a control character";
      return false;
    }
    // A '%' is left as it is, so "%20" in the input is not encoded a second time.
    if (c == ' ' || c >= 0x80) {
      AppendPercent(&out, c);
    } else {
      out.push_back(ch);
    }
  }
  if (out.empty()) {
    if (problem) *problem = "no address given";
    return false;
  }
  *normalized = std::move(out);
  return true;
}

std::string AddressWithoutCredentials(std::string_view address) {
  const size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(address);
  const size_t hostStart = schemeEnd + 3;
  size_t authorityEnd = address.find_first_of("/?#", hostStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = address.size();
  const size_t at = address.substr(0, authorityEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(address);
  return std::string(address.substr(0, hostStart)) + std::string(address.substr(at + 1));
}

std::string FileNameOfAddress(std::string_view address) {
  const size_t slash = address.rfind('/');
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

bool FtpServerAddress(std::string_view server, std::string* address, std::string* problem) {
  if (HasPrefixNoCase(server, "ftp://")) server.remove_prefix(6);
  while (!server.empty() && server.back() == '/') server.remove_suffix(1);
  if (server.empty()) {
    if (problem) *problem = "no FTP server given";
    return false;
  }
  for (const char ch : server) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c) || c == ' ' || c == '/' || c == '@' || c == '\\' || c == '?' || c == '#') {
      if (problem) *problem = "the FTP server name holds a character a server name may not hold";
      return false;
    }
  }
  *address = "ftp://" + std::string(server) + "/";
  return true;
}

bool EncodeFtpPath(std::string_view remote, std::string* encoded) {
  std::string out;
  out.reserve(remote.size());
  for (const char ch : remote) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n' || c == 0) return false;
    // Here '%' is encoded too, because the name is raw: "a%b" becomes "a%25b" and decodes to the
    // same name.
    if (IsUnreserved(c) || c == '/') {
      out.push_back(ch);
    } else {
      AppendPercent(&out, c);
    }
  }
  *encoded = std::move(out);
  return true;
}

}  // namespace platform
