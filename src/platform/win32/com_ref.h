#pragma once

#include <unknwn.h>

#include <utility>

namespace kestrune::platform {

// Owns one reference to a COM object and releases it when dropped, replaced or destroyed.
// Copies take a reference of their own.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller owns (as COM hands them out).
  static ComRef Adopt(Interface* object) {
    ComRef ref;
    ref.object_ = object;
    return ref;
  }
  // Takes a reference of its own to a borrowed object.
  static ComRef Share(Interface* object) {
    if (object != nullptr) object->AddRef();
    return Adopt(object);
  }

  ~ComRef() { Reset(); }
  ComRef(const ComRef& other) : object_(other.object_) {
    if (object_ != nullptr) object_->AddRef();
  }
  ComRef& operator=(const ComRef& other) {
    if (this != &other) *this = Share(other.object_);
    return *this;
  }
  ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  void Reset() {
    if (object_ != nullptr) std::exchange(object_, nullptr)->Release();
  }
  // For calls that hand out a reference through an out parameter: drops the one held first.
  Interface** Put() {
    Reset();
    return &object_;
  }
  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace kestrune::platform
