#pragma once
// The page "图片印章" of a picture that serves as a seal: its design and usage passwords (each set or cleared
// through the password-setting dialog) and its anti-forgery mark, shown read-only. The owner copies the two
// passwords back to the picture when this page is the sheet's active page after OK.

#include <string>

#include "editor/ui/PropertySheets.h"

namespace pellon {

class CImageSealPage : public CPropertyPage {
 public:
  CImageSealPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;
  // The buttons "设计密码" and "使用密码": the password-setting dialog preset with the current password; after
  // OK the password typed there, or none after "清除密码". Cancel changes nothing.
  void OnDesignPassword(QWidget* parent = nullptr);
  void OnUsePassword(QWidget* parent = nullptr);

  std::string m_designPassword;
  std::string m_usePassword;
  unsigned m_mark = 0;
};

}  // namespace pellon
