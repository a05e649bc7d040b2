#pragma once
// The date and time formats of the workstation. The registration form sets them at every opening: short date
// "yyyy-MM-dd", long date "yyyy'年'M'月 'd'日'", time "HH:mm:ss" and empty AM and PM designators. They are the
// program's own settings (the profile "Regional.ini" in the config folder, section "Formats"); other programs
// of the user are not touched.

#include <QString>

namespace velmora::patients {

struct DateFormats {
  QString shortDate;
  QString longDate;
  QString time;
  QString amDesignator;
  QString pmDesignator;
};

inline constexpr const char* kRegionalProfile = "Regional.ini";

// Writes the registration's formats. False when the profile could not be saved.
bool SetUserDateFormats();
// The formats as stored; the registration's formats for keys never written.
DateFormats UserDateFormats();

}  // namespace velmora::patients
