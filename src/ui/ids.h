#pragma once
// Every control, command and resource id of the main window, in one place.
// The end-to-end tests drive the program through these ids too, and so may
// players' own scripts: the numbers never change.

// Controls (child window ids).
#define IDC_TOOLBAR 100
#define IDC_BODY_PANEL 101  // everything below the toolbar
#define IDC_PATH_PANEL 102  // the raised panel with the three path rows
#define IDE_OPPONENT_PATH 111
#define IDE_GAME_PATH 112
#define IDE_EDITOR_PATH 113
#define IDL_MODULES 120  // the module list box
#define IDB_PICK_OPPONENT 131
#define IDB_PICK_GAME 132
#define IDB_PICK_EDITOR 133

// The window's commands (ui/commands.h gives each its button, keys and
// handler).
#define IDM_NEW_PROJECT 201
#define IDM_OPEN_PROJECT 202
#define IDM_SAVE_PROJECT 203
#define IDM_ADD_MODULE 204
#define IDM_REMOVE_MODULE 205
#define IDM_MOVE_UP 206
#define IDM_MOVE_DOWN 207
#define IDM_GLUE_AND_RUN 208
#define IDM_FIND_ERROR_LINE 211
#define IDM_BLANK_PAGE_BUTTON 212
#define IDM_OPEN_MODULE_IN_EDITOR 213
#define IDM_SAVE_PROJECT_AS 214

// The timer of the game's window watcher.
#define IDT_WATCHER 1

// The "Поиск" input dialog (ui/input_query.rc).
#define IDD_INPUTQUERY 300
#define IDC_INPUTQUERY_PROMPT 301
#define IDC_INPUTQUERY_EDIT 302

// The program's icon (app/ColonyGlue.rc), which the window shows.
#define IDI_APP 1
