#pragma once
// The desktop as the game's window watcher sees it: the top-level windows in
// the system's order, their ANSI titles and processes, the processes that
// run, and the things done to the game's window. Nothing here waits on
// another program: what is sent to the game's window is queued for it and
// handled when it reads its messages. Win32Desktop is the real one; tests
// bring their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/window.h"

namespace platform {

// Titles are read into a buffer of this size: at most 1023 characters.
inline constexpr std::size_t kTitleBufferBytes = 1024;

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Calls visit for each top-level window in the system's order until visit
  // returns false.
  virtual void EnumTopLevel(const std::function<bool(WindowId)>& visit) = 0;
  // The window's title, up to kTitleBufferBytes - 1 bytes; nullopt when it
  // cannot be read. Never waits on the window's program.
  virtual std::optional<std::string> Title(WindowId window) = 0;
  // The process the window belongs to; kNoProcess when it is gone.
  virtual ProcessId ProcessOf(WindowId window) = 0;
  // WM_KEYDOWN with VK_F2 and 0 for lParam, sent (not posted) without
  // waiting: the game handles it when it next reads its messages, before
  // anything sent or shown after it, even once this program has ended.
  virtual void SendF2(WindowId window) = 0;
  // Shows the window maximised, without waiting for its program.
  virtual void ShowMaximized(WindowId window) = 0;
  // Whether the window is hidden and is one a program shows the player (a
  // captioned window of some size, not a tool window), such as a game
  // started hidden keeps until it is shown: the helper windows every
  // program has and never shows (the input method's) are not.
  virtual bool Hidden(WindowId window) = 0;
  // Shows the window as it opens by default, activated, without waiting
  // for its program.
  virtual void ShowNormal(WindowId window) = 0;

  // Whether the program of a window sent F2 and the maximise has handled
  // them: asked first, it asks the program to answer, behind them.
  enum class Answer {
    kNotYet,    // it has not read its messages since
    kAnswered,  // it has handled them
    kGone,      // the window is gone, unanswered
  };
  virtual Answer AnswerOf(WindowId window) = 0;

  // The processes running now, from one snapshot of the system's list.
  virtual std::vector<ProcessEntry> Processes() = 0;
  // The process with that id, held from now on (even one that has ended
  // while something still holds it); nullptr when it is gone or may not be
  // opened.
  virtual std::unique_ptr<Process> Open(ProcessId id) = 0;
};

}  // namespace platform
