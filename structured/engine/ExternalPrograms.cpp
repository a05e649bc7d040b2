// Programs the editor starts on the user's request: the image editor for a picture.

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "structured/engine/EditEngine.h"

extern char** environ;

namespace structured {

bool CEditEngine::RunImageEditor(const std::string& path) {
  if (imageEditorProgram.empty() || imageEditorProgram.front() != '/') return false;
  std::string program = imageEditorProgram;
  std::string argument = path;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace structured
