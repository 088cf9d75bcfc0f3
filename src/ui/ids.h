#pragma once
// Every control, command and resource id of the main window, in one place.
// The end-to-end tests drive the program through these ids too.

// Controls (child window ids).
#define IDC_TOOLBAR1 100
#define IDC_PANEL1 101
#define IDC_PANEL2 102
#define IDE_EDIT1 111  // opponent colony path
#define IDE_EDIT2 112  // game path
#define IDE_EDIT3 113  // editor path
#define IDL_LB 120     // module list
#define IDB_SPEEDBUTTON1 131  // opponent colony picker
#define IDB_SPEEDBUTTON2 132  // game picker
#define IDB_SPEEDBUTTON3 133  // editor picker

// Toolbar commands: ToolButtonN has id 200 + N.
#define IDM_TOOLBUTTON1 201   // New project
#define IDM_TOOLBUTTON2 202   // Open project
#define IDM_TOOLBUTTON3 203   // Save project
#define IDM_TOOLBUTTON4 204   // Add module
#define IDM_TOOLBUTTON5 205   // Remove module
#define IDM_TOOLBUTTON6 206   // Move up
#define IDM_TOOLBUTTON7 207   // Move down
#define IDM_TOOLBUTTON8 208   // Glue and run
#define IDM_TOOLBUTTON9 209   // separator
#define IDM_TOOLBUTTON10 210  // separator
#define IDM_TOOLBUTTON11 211  // Find error line
#define IDM_TOOLBUTTON12 212  // a button without a command

// Timer1, the window watcher.
#define IDT_TIMER1 1

// The "Поиск" input dialog (ui/input_query.rc).
#define IDD_INPUTQUERY 300
#define IDC_INPUTQUERY_PROMPT 301
#define IDC_INPUTQUERY_EDIT 302

// The program's icon (app/ColonyGlue.rc), which the window shows.
#define IDI_APP 1
