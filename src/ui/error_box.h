#pragma once
// The application's error box: the message, with a full stop when it ends
// in a letter or a digit, under the application title, with the stop icon
// and one OK button. Every failure the user sees goes through here.
#include <windows.h>

#include <exception>
#include <string>

#include "platform/error.h"

namespace ui {

// The program file's name without its extension ("ColonyGlue").
std::wstring ApplicationTitle();

void ShowErrorBox(HWND owner, const std::wstring& message);
void ShowErrorBox(HWND owner, const platform::Error& error);
// What a handler threw: a platform::Error as above, a std::exception its
// text, anything else a general message.
void ShowErrorBox(HWND owner, std::exception_ptr failure);

}  // namespace ui
