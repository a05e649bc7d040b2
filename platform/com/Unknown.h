#pragma once
// The base interface of every component object and the smart pointer that holds one.
//
// An object counts its references; the last Release deletes it inside the library that made it, so objects
// cross library boundaries safely. QueryInterface answers a pointer to another interface of the same object
// (already counted) or E_NOINTERFACE. The interfaces of this layer are our own: their identifiers are ours and
// their member lists are what this system needs, not a binary image of any other platform's.

#include <cstdint>
#include <utility>

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"

namespace platform {

class IUnknown {
 public:
  static constexpr IID kIid = MakeGuid("{91603F57-BBEA-4994-A8DD-9AD01416B950}");

  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Holds one counted reference to an interface. Copies add a reference; destruction releases it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to `pointer`.
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Takes over a reference the caller already owns (a pointer that came out counted).
  static ComPtr Attach(T* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(pointer_, nullptr); }

  void Reset() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  bool operator==(const ComPtr& other) const { return pointer_ == other.pointer_; }

  // Releases what is held and answers the slot for an out parameter of type T**.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &pointer_;
  }
  // The slot as void** for QueryInterface-style calls.
  void** AsOut() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }

  // Asks the object for interface U.
  template <class U>
  HRESULT As(ComPtr<U>* out) const {
    if (!out) return E_POINTER;
    if (!pointer_) {
      out->Reset();
      return E_POINTER;
    }
    return pointer_->QueryInterface(U::kIid, out->AsOut());
  }
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    As(&result);
    return result;
  }

 private:
  T* pointer_ = nullptr;
};

}  // namespace platform
