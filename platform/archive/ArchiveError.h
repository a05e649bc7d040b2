#pragma once
// The one error that archive reading and writing raise. Damaged input of every kind (a stream cut short, an
// unknown or unexpected class, a bad tag, a reference to an index never stored, a length or count past the end)
// ends in an ArchiveError; so do files that cannot be read or saved and misuse such as writing to a loading
// archive. The cause tells the kinds apart for callers and tests; the message is readable English with the byte
// position where it applies.

#include <stdexcept>
#include <string>

namespace platform {

class ArchiveError : public std::runtime_error {
 public:
  enum class Cause {
    EndOfData,        // the stream ends before the value that was asked for
    BadLength,        // a string length or element count larger than the bytes left, or a form not supported
    BadTag,           // an object tag that makes no sense here
    BadIndex,         // a reference to a class or object index that was never stored
    UnknownClass,     // a class name that is not registered, or a registered class that cannot be created
    WrongClass,       // a class that does not derive from the class the reader expects
    BadSchema,        // a stored schema that a class with a fixed schema does not accept
    TooDeep,          // objects nested deeper than the archive allows
    Ownership,        // an earlier object where a new, owned one must stand, or a new one where only a reference may
    NotSerializable,  // writing an object whose class is not stored in archives
    WrongDirection,   // writing to a loading archive or reading from a storing one
    TooLarge,         // writing a string, count or index that the stream format cannot hold
    FileError,        // a file that cannot be read or saved
    Broken,           // using an archive after an earlier error
  };

  ArchiveError(Cause cause, const std::string& message);

  Cause cause() const noexcept { return cause_; }

 private:
  Cause cause_;
};

}  // namespace platform
