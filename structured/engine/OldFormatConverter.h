#pragma once
// The outside converter of the predecessor's old text files (those beginning "ZAV") into native documents:
// the library "Lunvert" with its export upgrade_file. It is loaded only when the converter setting allows it,
// and only from the one configured folder: a file being opened never makes the editor run code by default.

#include <string>

namespace structured {

class COldFormatConverter {
 public:
  // Results of Convert besides the converter's own (0 success, anything else its failure).
  static constexpr int kNotLoaded = -1;

  // The process-wide setting: whether the converter may load, and the folder it loads from.
  static void SetPolicy(bool allowed, const std::string& folder);
  static bool Allowed();
  // Takes the setting from a profile: section [OldFormat], Allowed=1 to allow and Folder= the library's folder.
  // A missing profile, key or folder leaves the converter refused.
  static void LoadPolicy(const std::string& profile);
  // The control's profile in the config folder (DOVREL30.INI).
  static std::string DefaultProfile();

  // The native file an old file converts to: the path with its last three characters replaced by "zuz" when
  // it has an extension, else the path with ".zuz" appended.
  static std::string TargetPath(const std::string& source);
  // Loads the library, calls upgrade_file (source, target, "", 0) and frees it. kNotLoaded when the setting
  // refuses it or the library or its export is missing.
  static int Convert(const std::string& source, const std::string& target);
};

}  // namespace structured
