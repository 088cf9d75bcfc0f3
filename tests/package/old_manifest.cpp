// A window program that does nothing: only its manifest (old_manifest.rc)
// matters, which the package checks must refuse.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
