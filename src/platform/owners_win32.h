#pragma once
// Owners of what Windows hands out: each releases what it holds when it
// goes, so no early return leaks and no code releases by hand.
//
//   UniqueHandle   a kernel handle (CloseHandle)
//   UniqueImageList, UniqueDrop     an image list, a dropped-files handle
//   UniqueAccelerators  an accelerator table made in code
//   UniqueLocal    memory the system handed out with LocalAlloc (LocalFree)
//   UniqueGdi<T>   a GDI object (DeleteObject), UniqueDc a memory DC
//   WindowDc       a window's DC got with GetDC (ReleaseDC)
//   Selected       an object selected into a DC for a while (SelectObject)
//   ComPtr<T>      a COM interface pointer (Release)
//   ComApartment   COM on this thread while it lives (CoUninitialize)
//
// All are move-only. get() lends the raw value; release() gives it away,
// after which the owner holds nothing; reset() releases and takes another.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <unknwn.h>

#include <utility>

namespace platform {

template <class Traits>
class Owned {
 public:
  using Type = typename Traits::Type;

  Owned() = default;
  explicit Owned(Type value) noexcept : value_(value) {}
  Owned(Owned&& other) noexcept : value_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  Type get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return Traits::IsValid(value_); }
  [[nodiscard]] Type release() noexcept { return std::exchange(value_, Traits::Invalid()); }
  void reset(Type value = Traits::Invalid()) noexcept {
    const Type old = std::exchange(value_, value);
    if (Traits::IsValid(old)) Traits::Release(old);
  }

 private:
  Type value_ = Traits::Invalid();
};

namespace owners {

// Kernel calls fail with either of two values, depending on the call.
struct HandleTraits {
  using Type = HANDLE;
  static constexpr Type Invalid() noexcept { return nullptr; }
  static bool IsValid(Type h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Release(Type h) noexcept { CloseHandle(h); }
};

template <class T, auto Free>
struct NullIsNone {
  using Type = T;
  static Type Invalid() noexcept { return nullptr; }
  static bool IsValid(Type h) noexcept { return h != nullptr; }
  static void Release(Type h) noexcept { Free(h); }
};

inline void DeleteGdiObject(HGDIOBJ object) noexcept { DeleteObject(object); }

}  // namespace owners

using UniqueHandle = Owned<owners::HandleTraits>;
using UniqueImageList = Owned<owners::NullIsNone<HIMAGELIST, ImageList_Destroy>>;
using UniqueDrop = Owned<owners::NullIsNone<HDROP, DragFinish>>;
using UniqueAccelerators = Owned<owners::NullIsNone<HACCEL, DestroyAcceleratorTable>>;
using UniqueLocal = Owned<owners::NullIsNone<HLOCAL, LocalFree>>;
using UniqueDc = Owned<owners::NullIsNone<HDC, DeleteDC>>;
template <class T>
using UniqueGdi = Owned<owners::NullIsNone<T, owners::DeleteGdiObject>>;

// A window's DC, got with GetDC (its client area) or GetWindowDC (the whole
// window): it goes back to the window it came from.
class WindowDc {
 public:
  static WindowDc Client(HWND window) noexcept { return WindowDc(window, GetDC(window)); }
  static WindowDc Whole(HWND window) noexcept { return WindowDc(window, GetWindowDC(window)); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  WindowDc(HWND window, HDC dc) noexcept : window_(window), dc_(dc) {}

  HWND window_;
  HDC dc_;
};

// An object selected into a DC while this lives; then the DC gets back the
// one it had. Declared after the owners of the DC and the object, it goes
// before them.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    reset();
    p_ = std::exchange(other.p_, nullptr);
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // For the calls that hand out an interface through a void**
  // (CoCreateInstance, QueryInterface): what this held is released first.
  void** put() noexcept {
    reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// COM on this thread while this lives, in the single-threaded apartment the
// shell's objects want (the shell link that reads a shortcut, an extension
// the shell hands a start to). A thread COM refuses, one already in another
// apartment, is left as it was, and the calls go on without.
class ComApartment {
 public:
  ComApartment() noexcept {
    const HRESULT entered =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    entered_ = SUCCEEDED(entered);
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (entered_) CoUninitialize();
  }

 private:
  bool entered_ = false;
};

}  // namespace platform
