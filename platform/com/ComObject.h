#pragma once
// The implementation of reference counting and interface lookup that every object of this layer shares.
//
//   class Sink : public platform::ComObject<platform::IDispatch> { … };
//   platform::ComPtr<Sink> sink = platform::MakeComObject<Sink>(…);
//
// An object starts with no reference; MakeComObject hands out the first, and the last Release deletes it. An
// object made otherwise (on the stack, as a member) is counted but never deleted by Release. Every live object
// is counted for the library (or program) whose code made it, which is what DllCanUnloadNow of a component
// library answers from: a library unloads only when none of its objects is left.

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/com/Unknown.h"

namespace platform {

namespace com_module {
// Counters of the module (library or program) this code is linked into; each component library has its own.
void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();
void Lock(bool lock);
long Locks();
}  // namespace com_module

template <class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject() { com_module::ObjectCreated(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() { com_module::ObjectDestroyed(); }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IUnknown::kIid) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!(Match<First>(iid, object) || (Match<Rest>(iid, object) || ...)) &&
               !QueryExtraInterface(iid, object)) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return references_.fetch_add(1) + 1; }
  uint32_t Release() override {
    const uint32_t left = references_.fetch_sub(1) - 1;
    if (left == 0 && heapOwned_) {
      references_ = kDestroying;  // calls made while the object is torn down must not delete it again
      delete this;
    }
    return left;
  }

  // This object as its IUnknown.
  IUnknown* Unknown() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

 protected:
  // Further identifiers the object answers (for example its own dispatch interface's identifier); sets
  // *object without adding a reference.
  virtual bool QueryExtraInterface(const IID& iid, void** object) {
    (void)iid;
    (void)object;
    return false;
  }

 private:
  template <class Interface>
  bool Match(const IID& iid, void** object) {
    if (iid != Interface::kIid) return false;
    *object = static_cast<Interface*>(this);
    return true;
  }

  template <class T, class... Args>
  friend ComPtr<T> MakeComObject(Args&&... args);

  static constexpr uint32_t kDestroying = 1u << 30;
  std::atomic<uint32_t> references_{0};
  bool heapOwned_ = false;
};

template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  object->heapOwned_ = true;
  return ComPtr<T>(object);
}

}  // namespace platform
