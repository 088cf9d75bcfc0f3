#include "ui/commands.h"

#include "ui/ids.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using Handler = void (MainWindow::*)();

constexpr ShortcutKey Key(BYTE modifiers, WORD key, const wchar_t* name) {
  return {modifiers, key, name, KeyScope::kWindow};
}

constexpr ShortcutKey ListKey(BYTE modifiers, WORD key, const wchar_t* name) {
  return {modifiers, key, name, KeyScope::kModuleList};
}

// A command with a button on the toolbar.
constexpr Command Button(int id, Picture picture, const wchar_t* hint, ShortcutKey key,
                         Handler handler) {
  return {id, picture, hint, {key}, handler};
}

// A command the keys alone give.
constexpr Command KeysOnly(int id, Handler handler, ShortcutKey key, ShortcutKey other = {}) {
  return {id, Picture::kNone, nullptr, {key, other}, handler};
}

constexpr Command kGap{};

}  // namespace

std::span<const Command> Commands() {
  using W = MainWindow;
  static constexpr Command kCommands[] = {
      Button(IDM_NEW_PROJECT, Picture::kNewPage, L"Новый проект", Key(FCONTROL, 'N', L"Ctrl+N"),
             &W::OnNewProject),
      Button(IDM_OPEN_PROJECT, Picture::kTextPage, L"Открыть проект", Key(FCONTROL, 'O', L"Ctrl+O"),
             &W::OnOpenProject),
      // "Сохранить прокт", misspelt, as the tool has always shown it: players
      // and their scripts know the hint by it. It stays as it is.
      Button(IDM_SAVE_PROJECT, Picture::kSaveToDiskette, L"Сохранить прокт",
             Key(FCONTROL, 'S', L"Ctrl+S"), &W::OnSaveProject),
      KeysOnly(IDM_SAVE_PROJECT_AS, &W::OnSaveProjectAs,
               Key(FCONTROL | FSHIFT, 'S', L"Ctrl+Shift+S"), Key(0, VK_F12, L"F12")),
      Button(IDM_GLUE_AND_RUN, Picture::kLightBulb, L"Склеить и запустить", Key(0, VK_F9, L"F9"),
             &W::OnGlueAndRun),
      kGap,
      // It shows New project's blank page but has no command: it can be
      // pressed and does nothing. The toolbar has always had it, so it stays.
      Button(IDM_BLANK_PAGE_BUTTON, Picture::kNewPage, nullptr, {}, nullptr),
      Button(IDM_ADD_MODULE, Picture::kAddToList, L"Добавить файл в проект",
             ListKey(0, VK_INSERT, L"Insert"), &W::OnAddModule),
      Button(IDM_REMOVE_MODULE, Picture::kRemoveFromList, L"Удалить файл из проекта",
             ListKey(0, VK_DELETE, L"Delete"), &W::OnRemoveModule),
      Button(IDM_MOVE_UP, Picture::kArrowUp, L"Выше", ListKey(FCONTROL, VK_UP, L"Ctrl+Up"),
             &W::OnMoveUp),
      Button(IDM_MOVE_DOWN, Picture::kArrowDown, L"Ниже", ListKey(FCONTROL, VK_DOWN, L"Ctrl+Down"),
             &W::OnMoveDown),
      kGap,
      Button(IDM_FIND_ERROR_LINE, Picture::kHandRight, L"Найти ошибку",
             Key(FCONTROL, 'F', L"Ctrl+F"), &W::OnFindErrorLine),
      // Enter in the module list opens the selected module, as a double
      // click does.
      KeysOnly(IDM_OPEN_MODULE_IN_EDITOR, &W::OnOpenModuleInEditor,
               ListKey(0, VK_RETURN, L"Enter")),
  };
  return kCommands;
}

const Command* FindCommand(int id) {
  if (id == 0) return nullptr;
  for (const Command& command : Commands()) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace ui
