#pragma once
// The runs of the commands that work only on Windows (commands_win32.cpp,
// built only there), for their rows in the table. Elsewhere there are none:
// the rows are refused by RunHere (commands.h) before their run is looked
// at.
#include "cli/reader.h"

namespace cli {

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
// run PROJECT [--wait SECONDS]: glue, start the game, wait for its window.
int RunGameCommand(const Arguments& args);
// edit PROJECT LINE: the line followed, the project's editor started at it.
int EditCommand(const Arguments& args);
inline constexpr int (*kRunCommand)(const Arguments&) = RunGameCommand;
inline constexpr int (*kEditCommand)(const Arguments&) = EditCommand;
#else
inline constexpr bool kOnWindows = false;
inline constexpr int (*kRunCommand)(const Arguments&) = nullptr;
inline constexpr int (*kEditCommand)(const Arguments&) = nullptr;
#endif

}  // namespace cli
