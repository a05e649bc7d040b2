// The profile (INI) reader: every section and entry read, the document written again.

#include "platform/win/IniDocument.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::IniDocument ini(velmora::fuzz::Bytes(data, size));
  for (const std::string& section : ini.Sections()) ini.Entries(section);
  platform::IniDocument again(ini.Serialize());
  again.Sections();
  return 0;
}
