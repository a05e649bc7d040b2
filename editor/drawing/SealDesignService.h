#pragma once
// The seal design dialog's window and the picture-file question its emblem box asks. The window is a dialog of
// the editor's ui, which implements this service and installs it (InstalledService); the design dialog's data
// and reactions (CSealDesignDlg) stay with the seals. Without an installed service the window closes at once
// ("关闭") and no file is chosen.

#include <string>

#include "editor/model/InstalledService.h"

class QString;
class QWidget;

namespace pellon {

class CSealDesignDlg;

class SealDesignService {
 public:
  static constexpr const char* kServiceName = "SealDesignService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonEditorDialogs (editor_ui)";

  static constexpr int kClosed = 2;
  virtual ~SealDesignService() = default;
  // Shows the window over the dialog's members and reactions; 1 after "确定", kClosed after "关闭".
  virtual int ShowSealDesign(CSealDesignDlg& /*dialog*/, QWidget* /*parent*/) { return kClosed; }
  // Asks for a picture file (a file-system path, UTF-8); false when nothing was chosen.
  virtual bool ChoosePictureFile(const QString& /*filter*/, std::string& /*path*/) { return false; }
};

inline SealDesignService& SealDesignDialogs() { return InstalledService<SealDesignService>::Get(); }

}  // namespace pellon
