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
// Every box of the program is shown under it.
std::wstring ApplicationTitle();

// An error as the box tells it: "<what> <file>: <reason>", without the
// full stop the box adds.
std::wstring ErrorText(const platform::Error& error);

void ShowErrorBox(HWND owner, const std::wstring& message);
void ShowErrorBox(HWND owner, const platform::Error& error);
// What a handler threw: a platform::Error as above, a std::exception its
// text, anything else a general message.
void ShowErrorBox(HWND owner, std::exception_ptr failure);

// A warning, as the error box shows it but with the warning icon: what
// the player should know of what was done, which nothing failed.
void ShowWarningBox(HWND owner, const std::wstring& message);

// A question with the warning icon and the buttons Yes and No (Да and Нет
// on a Russian system), Yes the default. True when Yes was pressed.
bool AskYesNo(HWND owner, const std::wstring& question);

}  // namespace ui
