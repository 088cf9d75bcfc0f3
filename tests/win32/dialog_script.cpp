#include "dialog_script.h"

#include <gtest/gtest.h>

namespace win32_test {
namespace {

constexpr const wchar_t* kOwnerClass = L"ColonyWin32DialogOwner";

// Posted to the owner: run the step on the dialog in lParam; then, after
// all the step posted, see whether the dialog has closed (wParam: rounds
// left).
constexpr UINT kRunStep = WM_APP + 1;
constexpr UINT kCheckClosed = WM_APP + 2;
// What the step posts may post more in turn (the close box posts IDCANCEL):
// each round of the check comes after what the round before it posted.
constexpr WPARAM kCheckRounds = 4;

// The one script of this thread whose dialog is awaited.
thread_local DialogScript* current = nullptr;

}  // namespace

DialogScript::DialogScript(Step step, HWND dialogOwner) : step_(std::move(step)) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnerClass;
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  EXPECT_EQ(current, nullptr) << "one dialog script at a time";
  owner_ = CreateWindowExW(0, kOwnerClass, L"owner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(owner_, nullptr);
  SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  dialogOwner_ = dialogOwner ? dialogOwner : owner_;
  hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, ShownHook, nullptr, GetCurrentThreadId());
  EXPECT_NE(hook_, nullptr);
  current = this;
}

DialogScript::~DialogScript() {
  current = nullptr;
  if (hook_) UnhookWindowsHookEx(hook_);
  SetWindowLongPtrW(owner_, GWLP_USERDATA, 0);
  DestroyWindow(owner_);
}

LRESULT CALLBACK DialogScript::ShownHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  DialogScript* script = current;
  if (code == HC_ACTION && script && !script->shown_ && call->message == WM_SHOWWINDOW &&
      call->wParam && GetWindow(call->hwnd, GW_OWNER) == script->dialogOwner_) {
    script->shown_ = true;
    PostMessageW(script->owner_, kRunStep, 0, reinterpret_cast<LPARAM>(call->hwnd));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK DialogScript::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* script = reinterpret_cast<DialogScript*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  const auto dialog = reinterpret_cast<HWND>(lParam);
  if (script && message == kRunStep) {
    script->stepRan_ = true;
    script->step_(dialog);
    PostMessageW(hwnd, kCheckClosed, kCheckRounds, lParam);
    return 0;
  }
  // A dialog that closed ended its loop before this message came up.
  if (script && message == kCheckClosed && IsWindow(dialog)) {
    if (wParam > 1) {
      PostMessageW(hwnd, kCheckClosed, wParam - 1, lParam);
    } else {
      ADD_FAILURE() << "the dialog is still open after the script's step";
      EndDialog(dialog, IDCANCEL);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Type(HWND edit, std::wstring_view text) {
  for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

void PressKey(HWND control, UINT key) {
  const auto scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(control, WM_KEYDOWN, key, 1 | scan);
  PostMessageW(control, WM_KEYUP, key, 1 | scan | static_cast<LPARAM>(0xC0000000u));
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

}  // namespace win32_test
