// watch-cpu GAMES SECONDS: the window with GAMES games waiting for their
// windows, held still for SECONDS, for bench/watch_cpu.sh to read the CPU
// time the window and the wine server spend meanwhile. The games are the
// game stand-in waiting at a gate nobody opens (a minute at most), so each
// press leaves one watch waiting. Prints "ready <project path>" once every
// game waits and "done" after SECONDS; the project's path, on the window's
// command line, tells its process among others.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver.h"
#include "project_bytes.h"

using namespace e2e;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: watch-cpu GAMES SECONDS\n");
    return 2;
  }
  const int games = std::atoi(argv[1]);
  const int seconds = std::atoi(argv[2]);
  TempDir dir;
  const std::wstring module = dir / L"a.txm";
  WriteBytes(module, "a1\r\n");
  const std::wstring game = dir / L"game-standin.exe";
  if (!CopyFileW(GameStandinExe().c_str(), game.c_str(), FALSE)) return 1;
  const std::wstring project = dir / L"watched.txp";
  testing_support::ProjectBytes bytes;
  bytes.game = platform::WideToAnsi(game);
  bytes.modules = {platform::WideToAnsi(module)};
  WriteBytes(project, bytes.Encode());
  const std::wstring gate = L"ColonyWatchCpu-" + std::to_wstring(GetCurrentProcessId());
  SetEnvironmentVariableW(L"COLONY_STANDIN_GATE", gate.c_str());

  const StandinLog log(dir / L"standin.log");
  App app(dir.path(), log.path(), {project});
  if (app.main() == nullptr) return 1;
  for (int i = 0; i < games; ++i) app.Press(kGlueAndRun);
  const bool waiting = WaitFor([&] {
    const auto runs = log.Runs("game");
    if (runs.size() != static_cast<std::size_t>(games)) return false;
    for (const StandinRun& run : runs)
      if (!run.Has("gate")) return false;
    return true;
  });
  if (!waiting) {
    std::fprintf(stderr, "watch-cpu: the games did not all start\n");
    return 1;
  }
  std::printf("ready %s\n", Narrow(project).c_str());
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
