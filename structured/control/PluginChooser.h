#pragma once
// CPluginDlg: asks which plug-in library a new plug-in field draws with ("Plugin 插件"); the name starts as
// the default library and must not be empty.

#include <QDialog>
#include <string>

class QLineEdit;

namespace structured {

class CPluginDlg : public QDialog {
 public:
  explicit CPluginDlg(QWidget* parent = nullptr);
  // The library's name and the interface text (UTF-8), after OK.
  std::string Name() const { return name_; }
  std::string Interface() const { return interface_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QLineEdit* InterfaceEdit() const { return interfaceEdit_; }

  void accept() override;

 private:
  void Browse();

  QLineEdit* interfaceEdit_;
  QLineEdit* nameEdit_;
  std::string interface_;
  std::string name_ = "Pulsaret.dll";
};

}  // namespace structured
