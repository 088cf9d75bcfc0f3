#pragma once
// The desktop and the clock of the watcher's and the session's tests: top-
// level windows and processes held in plain lists, and time that passes only
// when the code under test sleeps.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/watcher.h"
#include "platform/desktop.h"
#include "platform/process.h"

namespace game {
using platform::CreationTime;
using platform::Desktop;
using platform::Process;
using platform::ProcessEntry;
using platform::ProcessId;
using platform::WindowId;

// Top-level windows in the system's order, each with its process; a title
// of nullopt cannot be read; a window hidden as a game started hidden keeps
// its own until it is shown. Processes run until they are ended here; each
// is created later than every one before it. This program is process
// kSelf, which starts the games.
class FakeDesktop : public Desktop {
 public:
  struct Window {
    WindowId id;
    std::optional<std::string> title;
    ProcessId process = 0;
    bool hidden = false;
  };
  struct Running {
    ProcessId parent = 0;
    bool ended = false;
    CreationTime created = 0;
  };
  static constexpr ProcessId kSelf = 1;

  FakeDesktop() { processes[kSelf] = Running{0, false, ++clock_}; }

  void EnumTopLevel(const std::function<bool(WindowId)>& visit) override {
    ++walks;
    for (const Window& w : windows)
      if (!visit(w.id)) return;
  }
  std::optional<std::string> Title(WindowId w) override {
    for (const Window& window : windows)
      if (window.id == w) return window.title;
    return std::nullopt;
  }
  ProcessId ProcessOf(WindowId w) override {
    for (const Window& window : windows)
      if (window.id == w) return window.process;
    return platform::kNoProcess;
  }
  void SendF2(WindowId w) override { events.push_back("F2 " + std::to_string(w)); }
  void ShowMaximized(WindowId w) override { events.push_back("max " + std::to_string(w)); }
  bool Hidden(WindowId w) override {
    for (const Window& window : windows)
      if (window.id == w) return window.hidden;
    return false;
  }
  void ShowNormal(WindowId w) override {
    events.push_back("show " + std::to_string(w));
    for (Window& window : windows)
      if (window.id == w) window.hidden = false;
  }
  // Every window answers at once but those listed, which answer so.
  Answer AnswerOf(WindowId w) override {
    ++questions;
    auto it = answers.find(w);
    return it == answers.end() ? Answer::kAnswered : it->second;
  }
  std::vector<ProcessEntry> Processes() override {
    ++snapshots;
    std::vector<ProcessEntry> list;
    for (const auto& [id, p] : processes)
      if (!p.ended) list.push_back({id, p.parent});
    return list;
  }
  // An ended process is gone: nothing holds it but the watcher.
  std::unique_ptr<Process> Open(ProcessId id) override;

  // A process that starts now (from parent; this program unless given),
  // held by the watcher as the shell's start hands it over.
  std::unique_ptr<Process> Start(ProcessId id, ProcessId parent = kSelf);
  // The process ends, and its windows go with it.
  void End(ProcessId id) {
    processes[id].ended = true;
    std::erase_if(windows, [id](const Window& w) { return w.process == id; });
  }

  std::vector<Window> windows;
  std::map<ProcessId, Running> processes;
  // Called as a process is opened, before: a process may end meanwhile.
  std::function<void(ProcessId)> onOpen;
  std::map<WindowId, Answer> answers;
  std::vector<std::string> events;
  int walks = 0, snapshots = 0, opens = 0, questions = 0;

 private:
  CreationTime clock_ = 0;
};

class FakeProcess : public Process {
 public:
  FakeProcess(FakeDesktop& desktop, ProcessId id)
      : desktop_(desktop), id_(id), created_(desktop.processes.at(id).created) {}
  ProcessId Id() const override { return id_; }
  CreationTime Created() const override { return created_; }
  bool Ended() override { return desktop_.processes.at(id_).ended; }

 private:
  FakeDesktop& desktop_;
  ProcessId id_;
  CreationTime created_;
};

inline std::unique_ptr<Process> FakeDesktop::Open(ProcessId id) {
  ++opens;
  if (onOpen) onOpen(id);
  auto it = processes.find(id);
  if (it == processes.end() || it->second.ended) return nullptr;
  return std::make_unique<FakeProcess>(*this, id);
}

inline std::unique_ptr<Process> FakeDesktop::Start(ProcessId id, ProcessId parent) {
  processes[id] = Running{parent, false, ++clock_};
  return std::make_unique<FakeProcess>(*this, id);
}

// Time that passes only when the code under test sleeps or a search says so.
class FakeClock : public Clock {
 public:
  Time Now() override { return now; }
  void SleepUntil(Time t) override {
    sleeps.push_back(Since(t));
    if (t > now) now = t;
  }
  std::chrono::milliseconds Since(Time t) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - origin);
  }

  const Time origin = Time(std::chrono::hours(5));  // no special moment of the clock
  Time now = origin;
  std::vector<std::chrono::milliseconds> sleeps;
};

}  // namespace game
