#pragma once
// Drives a modal dialog from the test's own thread, as a user would: once
// the dialog is on the screen, the script's step looks at it and acts on
// it (types, presses a key or a button). The step runs from the dialog's own
// message loop, through a message posted to the dialog's owner, a window of
// the script's, when the dialog is first shown; no clock is involved. A
// dialog still open once what the step posted (and what that posted) has
// been handled is a failure, and is cancelled, so that no test hangs.
#include <windows.h>

#include <functional>
#include <string_view>

namespace win32_test {

class DialogScript {
 public:
  using Step = std::function<void(HWND dialog)>;

  // The step acts on the first dialog shown owned by dialogOwner, or, when
  // that is nullptr, by owner().
  explicit DialogScript(Step step, HWND dialogOwner = nullptr);
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  ~DialogScript();

  // The window to give the dialog as its owner.
  HWND owner() const { return owner_; }
  // Whether the step has run: a dialog was shown.
  bool stepRan() const { return stepRan_; }

 private:
  static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ShownHook(int code, WPARAM wParam, LPARAM lParam);

  HWND owner_ = nullptr;
  HWND dialogOwner_ = nullptr;
  HHOOK hook_ = nullptr;
  Step step_;
  bool shown_ = false;
  bool stepRan_ = false;
};

// Typing into an edit field: each character as TranslateMessage hands it
// on, so the field's limit applies as it does to the keyboard.
void Type(HWND edit, std::wstring_view text);
// A key pressed and released in control. Posted: the dialog's loop reads it
// after the step, through IsDialogMessage as it reads the keyboard.
void PressKey(HWND control, UINT key);
// A button clicked. Posted, for the same reason.
void Click(HWND button);

}  // namespace win32_test
