// A converter library for the tests: an old text file "ZAV<text>" becomes a native document holding <text>.

#include <fstream>
#include <iterator>
#include <string>

extern "C" int upgrade_file(const char* source, const char* target, const char* /*options*/, int /*flags*/) {
  std::ifstream in(source, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("ZAV", 0) != 0) return 3;
  std::ofstream out(target, std::ios::binary);
  out << "<zav props=\"doc-type:normal\">\n<pagesize pagetype=\"A4\"/>\n<header>\n<p><c>h</c></p>\n</header>\n"
         "<content>\n<p><c>"
      << text.substr(3) << "</c></p>\n</content>\n</zav>";
  return out ? 0 : 4;
}
