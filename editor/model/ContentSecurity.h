#pragma once
// What a document's own content (button macros) may do outside the editor. Starting a program, opening a local
// file or an address that is not a web page, writing mail and closing the host's window are refused unless the
// application profile's section "Security" allows them ("RunPrograms", "OpenLocalFiles", "SendMail",
// "CloseHost", each 1 to allow, all off by default); even then a question that names exactly what will happen is
// asked first and only "Yes" lets it happen. Web pages (http and https) open without a question.

#include <string>
#include <vector>

namespace pellon {

enum class ContentAction { kRunProgram, kOpenLocal, kSendMail, kCloseHost };

// The profile key that allows an action.
const char* ContentActionKey(ContentAction action);
// Whether the profile allows the action at all.
bool IsContentActionAllowed(ContentAction action);
// Refused with a message when the profile does not allow it; else asks with `what` named and answers whether
// the user said yes.
bool ConfirmContentAction(ContentAction action, const std::string& what);
// The same rule for content computed again and again (a formula's picture): the refusal or the question about one
// thing is given once while the program runs and the setting stays as it was; later the same answer holds.
bool ConfirmContentActionOnce(ContentAction action, const std::string& what);

// What a link target is, after a bare name without a scheme ("www.example.org") was read as a web address.
struct LinkTarget {
  enum Kind { kWeb, kMail, kLocal, kOther, kRefused } kind = kRefused;
  std::string address;  // the address as it will be opened; for kLocal the file path
};
// Classifies a link of document content (UTF-8). http/https are web pages; mailto: is mail; file: addresses,
// absolute or relative paths and names of existing files are local; any other scheme (smb:, ftp: ...) is another
// address; text that reads as none of these is refused.
LinkTarget ClassifyLinkTarget(const std::string& target);

// A program and its arguments, split from a command line the way a shell would quote but never run by one.
struct ProgramCall {
  std::string program;
  std::vector<std::string> arguments;
};
bool SplitProgramCall(const std::string& commandLine, ProgramCall& call);
// The question's naming of a call: the program then each argument on its own line, each shown on one line
// (control characters and line breaks inside it as escapes such as \n, \r, \t, \u2028; a backslash doubled).
std::string DescribeProgramCall(const ProgramCall& call);

}  // namespace pellon
