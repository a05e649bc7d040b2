#pragma once
// Helpers for the addresses the transfers take (http://, https://, ftp://) and the FTP server and path forms.

#include <string>
#include <string_view>

namespace platform {

// True when `text` begins with `prefix`, ASCII letters compared without regard to case ("HTTP://" matches
// "http://").
bool HasPrefixNoCase(std::string_view text, std::string_view prefix);

// The scheme of an address, lower-cased ("http" for "HTTP://host/"); empty when it has none.
std::string AddressScheme(std::string_view address);

// True for an address of scheme http or https.
bool IsHttpAddress(std::string_view address);

// Prepares an address for sending: spaces and bytes 0x80 and above (UTF-8 text) are percent-encoded, as a
// browser does with a typed address, and the scheme is lower-cased ("HTTP://" → "http://"); everything else
// stays. An address holding a control character (CR, LF, NUL ...) is refused: false, *problem says why.
bool NormalizeAddress(std::string_view address, std::string* normalized, std::string* problem);

// The address with any "user:password@" part removed, for texts that may be shown or logged.
std::string AddressWithoutCredentials(std::string_view address);

// The part of an address or path after its last '/' (the whole text when it has none).
std::string FileNameOfAddress(std::string_view address);

// Builds "ftp://server/" from a server given as "host", "host:port", "[v6 address]:port" or "ftp://host[:port][/]".
// Refuses (false, *problem) an empty server and one that holds a path, a user part, spaces or control characters.
bool FtpServerAddress(std::string_view server, std::string* address, std::string* problem);

// The URL-path form of a remote FTP file name, as the server is to receive it in its commands: every byte but
// letters, digits, "-._~/" is percent-encoded ("/dir/a b.plq" → "/dir/a%20b.plq"). A name holding CR, LF or NUL
// is refused (false).
bool EncodeFtpPath(std::string_view remote, std::string* encoded);

}  // namespace platform
