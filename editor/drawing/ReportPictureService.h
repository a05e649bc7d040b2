#pragma once
// Where a report picture (the ReportImage element of a page's XML) fetches its picture file. The control shell,
// which holds the network transfers, implements this service and installs it; without it every fetch fails and
// the picture stays empty. Both answer the path of a local temporary copy (UTF-8), or empty on failure; the
// texts handed in are UTF-8 and go to the server as given (the database is the server's: nothing here runs SQL).

#include <string>

#include "editor/model/InstalledService.h"

namespace pellon {

class ReportPictureService {
 public:
  static constexpr const char* kServiceName = "ReportPictureService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "the control's network methods (editor_control_shell)";

  virtual ~ReportPictureService() = default;
  // The file kept in a database field, through the server's check-out page.
  virtual std::string CheckOutFile(const std::string& /*table*/, const std::string& /*field*/,
                                   const std::string& /*condition*/) {
    return {};
  }
  // A file at an HTTP address.
  virtual std::string OpenHttpRemoteFile(const std::string& /*address*/) { return {}; }
};

inline ReportPictureService& ReportPictures() { return InstalledService<ReportPictureService>::Get(); }

}  // namespace pellon
