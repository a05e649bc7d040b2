// Prints the temporary folder of a fresh process and a temporary file made in it, then exits normally, so a
// test can check that each process gets its own private folder and that it is gone after exit.
#include <cstdio>

#include "platform/win/Folders.h"

int main() {
  const std::string folder = platform::TempFolder();
  const std::string file = platform::MakeTempFile("prb");
  std::printf("%s\n%s\n", folder.c_str(), file.c_str());
  return 0;
}
