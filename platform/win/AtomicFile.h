#pragma once
// Saving a file so that readers see either the old contents or the new ones, never a half-written file.
//
// The bytes go to a unique temporary file in the target's own folder (created with O_EXCL), are flushed to the
// disk (fsync), and the temporary file is renamed over the target; the folder is flushed afterwards. On any
// failure the old file is left as it was and the temporary file is removed. An existing target keeps its
// permission bits; a new one gets 0644 less the process umask.
//
//   std::string error;
//   if (!platform::SaveFileAtomically(path, bytes, &error)) report(error);
//
// Writing in several steps:
//
//   platform::AtomicFile file(path);
//   if (!file.Open()) ...;             // creates the temporary file
//   file.Write(part1); file.Write(part2);
//   if (!file.Commit()) ...;           // flushes and renames; file.Error() says why it failed
//   // leaving scope without Commit() discards the temporary file and keeps the old target

#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
 public:
  explicit AtomicFile(std::string targetPath);
  ~AtomicFile();  // discards the temporary file unless Commit() succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file beside the target. False (with Error()) when the folder is not writable.
  bool Open();
  // Appends bytes to the temporary file; false after any write error (later writes are ignored).
  bool Write(std::string_view bytes);
  // Flushes, closes and renames the temporary file over the target. False when anything failed since Open();
  // the target then keeps its old contents and the temporary file is gone.
  bool Commit();
  // Drops what was written; the target keeps its old contents.
  void Discard();

  const std::string& TargetPath() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }  // empty before Open() and after Commit()
  bool IsOpen() const { return fd_ >= 0; }
  // A readable description of the first failure (UTF-8), empty when none happened.
  const std::string& Error() const { return error_; }

 private:
  void Fail(std::string what, int errorNumber);

  std::string target_;
  std::string temporary_;
  std::string error_;
  int fd_ = -1;
  bool failed_ = false;
};

// The temporary file of a save is named ".<name>.~<host>.<process id>.XXXXXX" beside the target, so that a
// save killed before its rename can be told apart and cleaned up: removes, in `folder`, the temporaries of this
// host whose process is gone (for the target `baseName` only, or for every target when it is empty). Open() does
// it for its own target; the config and data folders are swept when a process first uses them.
void RemoveStaleSaveTemporaries(const std::string& folder, std::string_view baseName = {});

// Writes `bytes` as the whole new contents of `path` through AtomicFile. On failure returns false, fills
// *error (when given) and leaves the old file untouched.
bool SaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file into *bytes. Fails (false, *error filled) when the file cannot be opened, is not a regular
// file, or is larger than maxBytes; a file that does not exist is such a failure. Never allocates more than
// maxBytes + 1.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error = nullptr,
                   size_t maxBytes = size_t{256} * 1024 * 1024);

}  // namespace platform
