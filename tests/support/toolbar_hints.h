#pragma once
// The toolbar's buttons as the player sees them, for the tests that pin
// them (tests/win32/window_pieces_test.cpp asks the toolbar, and
// tests/e2e/looks_test.cpp hovers the real window's): each button's place
// on the toolbar (the gaps count as places), its command and its hint, as
// the hints always were, with the key that runs the command too.
#include "ui/ids.h"

namespace testing_support {

struct ToolbarHint {
  int place;
  int id;
  const wchar_t* hint;
};

inline constexpr ToolbarHint kToolbarHints[] = {
    {0, IDM_NEW_PROJECT, L"Новый проект (Ctrl+N)"},
    {1, IDM_OPEN_PROJECT, L"Открыть проект (Ctrl+O)"},
    {2, IDM_SAVE_PROJECT, L"Сохранить прокт (Ctrl+S)"},
    {3, IDM_GLUE_AND_RUN, L"Склеить и запустить (F9)"},
    // The button without a command, which shows no hint.
    {5, IDM_BLANK_PAGE_BUTTON, L""},
    {6, IDM_ADD_MODULE, L"Добавить файл в проект (Insert)"},
    {7, IDM_REMOVE_MODULE, L"Удалить файл из проекта (Delete)"},
    {8, IDM_MOVE_UP, L"Выше (Ctrl+Up)"},
    {9, IDM_MOVE_DOWN, L"Ниже (Ctrl+Down)"},
    {11, IDM_FIND_ERROR_LINE, L"Найти ошибку (Ctrl+F)"},
};

}  // namespace testing_support
