/*
 * Keeps one fixed set of five formats and moves it to and from the profile. The writer stores that
 * set, and the reader hands the same set to each read as its default, so both sides agree on keys
 * and fallback.
 */
#include "main/patients/RegionalFormats.h"

#include "platform/win/Profile.h"

namespace velmora::patients {
namespace {

const QString kSection = "Formats";

DateFormats RegistrationFormats() {
  return {"yyyy-MM-dd", "yyyy'年'M'月 'd'日'", "HH:mm:ss", QString(), QString()};
}

}  // namespace

bool SetUserDateFormats() {
  const platform::IniFile profile(kRegionalProfile);
  const DateFormats formats = RegistrationFormats();
  bool saved = profile.WriteString(kSection, "sShortDate", formats.shortDate);
  // The write stands left of && so that it runs even after an earlier one failed; with saved on
  // the left, one failure would skip the remaining keys.
  saved = profile.WriteString(kSection, "sLongDate", formats.longDate) && saved;
  saved = profile.WriteString(kSection, "sTimeFormat", formats.time) && saved;
  saved = profile.WriteString(kSection, "s1159", formats.amDesignator) && saved;
  saved = profile.WriteString(kSection, "s2359", formats.pmDesignator) && saved;
  return saved;
}

DateFormats UserDateFormats() {
  const platform::IniFile profile(kRegionalProfile);
  const DateFormats defaults = RegistrationFormats();
  return {profile.ReadString(kSection, "sShortDate", defaults.shortDate),
          profile.ReadString(kSection, "sLongDate", defaults.longDate),
          profile.ReadString(kSection, "sTimeFormat", defaults.time),
          profile.ReadString(kSection, "s1159", defaults.amDesignator),
          profile.ReadString(kSection, "s2359", defaults.pmDesignator)};
}

}  // namespace velmora::patients
