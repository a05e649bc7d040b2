#pragma once
// The slot through which a higher layer hands a service down to the layers below it. A service is a class whose
// virtual functions answer as a cancelled dialog by default; that default object stands in while nothing is
// installed, so a library used on its own still runs (every question is answered "cancelled").
//
// The editor's dialogs install their services when the program starts (editor/ui/DialogServices.cpp).

#include <utility>

namespace pellon {

template <class Service>
class InstalledService {
 public:
  // The installed service, or the stand-in.
  static Service& Get() {
    static Service standIn;
    Service* installed = Slot();
    return installed != nullptr ? *installed : standIn;
  }
  // Installs a service (null: the stand-in answers again); returns the one installed before.
  static Service* Install(Service* service) { return std::exchange(Slot(), service); }

 private:
  static Service*& Slot() {
    static Service* installed = nullptr;
    return installed;
  }
};

}  // namespace pellon
