#pragma once
// Where the main window stands: centred at the first show, its bounds as
// the project file keeps them, set one value at a time as a project moves
// it, and brought back onto a monitor when none shows it.
#include <windows.h>

#include "project/project_file.h"

namespace ui {

// The top left corner that centres a window of this size on the primary
// screen.
POINT CentredOnScreen(int width, int height);

// The window's bounds as the project file keeps them.
project::Geometry WindowGeometry(HWND window);

// Moves the window to wanted in four steps, each taking effect before the
// next is read: height, width, left, top.
void SetGeometryStepwise(HWND window, const project::Geometry& wanted);

// Where a window no monitor shows comes on area, the work area of the
// monitor nearest to it: its size kept where area holds it (cut to area's
// where it does not), moved only as far as it takes to lie within area.
RECT OntoWorkArea(const RECT& window, const RECT& area);

// A window no monitor shows at all (a project saved on a monitor since
// unplugged) is moved OntoWorkArea of the nearest monitor. One that any
// monitor shows, even in part, stays exactly where it is; the project file
// keeps its values until the player saves.
void BringOnScreen(HWND window);

}  // namespace ui
