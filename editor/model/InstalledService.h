#pragma once
// The slot through which a higher layer hands a service down to the layers below it. A service is a class whose
// virtual functions answer as a cancelled dialog by default; that default object stands in while nothing is
// installed, so a library used on its own still runs (every question is answered "cancelled").
//
// The editor's dialogs install their services when the program starts (editor/ui/DialogServices.cpp); the other
// layers install theirs through their registration anchors (a function the library's link options mark as
// needed). A program that links a layer but loses its anchor would answer every question with the stand-in and
// show nothing: the first time the stand-in is asked after it took over (at start, or after Install(nullptr)),
// one debug message names the service and the registration that installs it. Each service says which
// registration that is in its constant kRegistration.

#include <QtCore/QDebug>

#include <atomic>
#include <utility>

namespace pellon {

template <class Service>
class InstalledService {
 public:
  // The installed service, or the stand-in.
  static Service& Get() {
    static Service standIn;
    Service* installed = Slot();
    if (installed != nullptr) return *installed;
    if (!Noticed().exchange(true)) {
      qDebug().noquote() << "No" << Service::kServiceName << "is installed; its stand-in answers. The registration"
                         << Service::kRegistration << "is missing from this program.";
    }
    return standIn;
  }
  // Installs a service (null: the stand-in answers again, and says so once more); returns the one installed
  // before.
  static Service* Install(Service* service) {
    if (service == nullptr) Noticed() = false;
    return std::exchange(Slot(), service);
  }

 private:
  static Service*& Slot() {
    static Service* installed = nullptr;
    return installed;
  }
  static std::atomic<bool>& Noticed() {
    static std::atomic<bool> noticed{false};
    return noticed;
  }
};

}  // namespace pellon
