// The I/O fault sweep: colony glue and colony locate run again and again,
// each time with one more of their calls on files made to fail by the
// injector (fault_inject.c, loaded with LD_PRELOAD): with EIO, ENOSPC,
// EDQUOT and EINTR, and cut short (a read, write or copy_file_range that
// moves less than asked), until no call is left to fail; glue also on a
// file system without O_TMPFILE, on a kernel without copy_file_range, and
// with neither. After every run:
//   - the colony is the earlier one or the new one, byte for byte, and
//     nothing else is left in its folder;
//   - exit 0 only with the right answer (the new colony, the right line);
//   - exit 1 with one line on stderr naming the file and the reason the
//     fault stands for ("ошибка ввода-вывода", "нет места на диске"), and
//     nothing on stdout;
//   - EINTR and short transfers never fail the command, and never make
//     locate warn;
// and once for each setting with every call the kind applies to faulted:
// every call interrupted once, every transfer cut short.
//
// fault_sweep COLONY INJECTOR WORK: prints the number of fault points and
// each one that did not hold; exit 0 when all held.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "project_bytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

struct Fault {
  std::string kind;  // eio, enospc, edquot, eintr, short, none
  std::string at;    // a number, "every", or "" for none
  bool noTmpfile = false;
  bool noCopyRange = false;
};

std::string Describe(const Fault& f) {
  std::string d = f.kind + " at " + f.at;
  if (f.noTmpfile) d += ", no O_TMPFILE";
  if (f.noCopyRange) d += ", no copy_file_range";
  return d;
}

struct Run {
  int status = -1;  // the exit code; -1 when the program did not exit
  std::string out, err;
  long calls = 0;     // calls the fault's kind applied to
  std::string fired;  // the call that failed, "name:what", or "-"
  std::string how;    // how the program ended, when it did not exit
};

class Sweep {
 public:
  Sweep(std::string colony, std::string injector, fs::path work)
      : colony_(std::move(colony)), injector_(std::move(injector)), work_(std::move(work)) {}

  // colony ARGS in dir, with the fault.
  Run Colony(const fs::path& dir, const std::vector<std::string>& args, const Fault& fault) {
    const fs::path out = work_ / "stdout", err = work_ / "stderr", report = work_ / "report";
    fs::remove(report);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string(*e).starts_with("COLONY_FAULT_") ||
          std::string(*e).starts_with("LD_PRELOAD="))
        continue;
      env.emplace_back(*e);
    }
    env.push_back("LD_PRELOAD=" + injector_);
    env.push_back("COLONY_FAULT_KIND=" + fault.kind);
    env.push_back("COLONY_FAULT_AT=" + fault.at);
    env.push_back("COLONY_FAULT_REPORT=" + report.string());
    if (fault.noTmpfile) env.push_back("COLONY_FAULT_NO_TMPFILE=1");
    if (fault.noCopyRange) env.push_back("COLONY_FAULT_NO_COPY_RANGE=1");
    std::vector<std::string> argv{colony_};
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    Run run;
    pid_t pid = 0;
    if (posix_spawn(&pid, colony_.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) {
      run.how = "could not be started";
      posix_spawn_file_actions_destroy(&actions);
      return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
      run.status = WEXITSTATUS(status);
    else
      run.how = "killed by signal " + std::to_string(WTERMSIG(status));
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    std::istringstream said(ReadAll(report));
    if (!(said >> run.calls >> run.fired)) run.how += " (no report from the injector)";
    return run;
  }

  void Failed(const Fault& fault, const std::string& command, const Run& run,
              const std::string& what) {
    ++failures_;
    if (failures_ > 40) return;
    std::cerr << "FAILED: colony " << command << ", " << Describe(fault) << " (" << run.fired
              << "): " << what << "\n  exit " << run.status << run.how << "\n  stdout: [" << run.out
              << "]\n  stderr: [" << run.err << "]\n";
  }
  int failures() const { return failures_; }

 private:
  std::string colony_, injector_;
  fs::path work_;
  int failures_ = 0;
};

// The reason a fault of kind stands for, as the reasons' table says it.
std::string ReasonOf(const std::string& kind) {
  if (kind == "eio") return "ошибка ввода-вывода";
  if (kind == "enospc" || kind == "edquot") return "нет места на диске";
  return "";
}

bool Interruption(const std::string& kind) { return kind == "eintr" || kind == "short"; }

// What is wrong with the one error line of a failed run; "" when it names
// one of files and ends with the reason the fault stands for. A failed
// write of the answer itself names no file.
std::string ErrorLineFault(const Run& run, const std::string& kind,
                           const std::vector<std::string>& files) {
  const std::string reason = ReasonOf(kind);
  const std::string& line = run.err;
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1)
    return "not one line on stderr";
  if (!line.starts_with("colony: ")) return "the line does not start with \"colony: \"";
  if (!line.ends_with(": " + reason + "\n"))
    return "the line does not end with the reason " + reason;
  if (run.fired.starts_with("write:1")) {
    if (line != "colony: Не удалось вывести ответ: " + reason + "\n")
      return "the answer's failed write told otherwise";
    return "";
  }
  for (const std::string& file : files) {
    if (line.find(" " + file + ": ") != std::string::npos) return "";
  }
  return "the line names none of the files";
}

// More calls than either command makes: a sweep that never ends is cut off.
constexpr long kMostCalls = 2000;

constexpr const char* kKinds[] = {"eio", "enospc", "edquot", "eintr", "short"};

// A colony's folder as every run starts it.
struct Scenario {
  fs::path dir;
  std::map<std::string, std::string> files;  // name, bytes

  void Lay() const {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) WriteAll(dir / name, bytes);
  }
  // What differs from the scenario's files, but for the colony, which
  // Check looks at; "" when nothing.
  std::string Leftovers() const {
    std::vector<std::string> expected;
    for (const auto& entry : files) expected.push_back(entry.first);
    std::vector<std::string> names = Names(dir);
    // The glue's record, derived data, may be there or not (a glue that
    // cannot write it still glues); when there, it is whole.
    if (const auto record = std::find(names.begin(), names.end(), "army.txc.map");
        record != names.end() && !files.count("army.txc.map")) {
      const std::string text = ReadAll(dir / "army.txc.map");
      const std::size_t last = text.rfind("\nend ");
      if (text.rfind("ColonyGlue glue record 1\n", 0) != 0 || last == std::string::npos ||
          text.back() != '\n')
        return "army.txc.map is not whole";
      names.erase(record);
    }
    if (names != expected) return "the folder holds " + Joined(names);
    for (const auto& [name, bytes] : files) {
      if (name != "army.txc" && ReadAll(dir / name) != bytes) return name + " was changed";
    }
    return "";
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: fault_sweep COLONY INJECTOR WORK\n";
    return 2;
  }
  const fs::path work = fs::absolute(argv[3]);
  fs::remove_all(work);
  fs::create_directories(work);
  Sweep sweep(fs::absolute(argv[1]), fs::absolute(argv[2]), work);

  // Three modules, one larger than a read (256 KiB), so that a copy or a
  // count goes through several calls: 75,000 lines of 8 bytes.
  const std::string a = "a1\r\na2\r\n";
  const std::string b = "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n";
  std::string c;
  for (int i = 1; i <= 75000; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "c%05d\r\n", i % 100000);
    c += line;
  }
  const std::string project =
      testing_support::ProjectBytes{.modules = {"A.txm", "B module.txm", "C.txm"}}.Encode();
  const std::string earlier = "the colony glued before\r\n";
  const std::string glued = a + b + c;
  const std::vector<std::string> named = {"army.txp", "army.txc", "A.txm", "B module.txm", "C.txm"};

  int points = 0, gluePoints = 0, locatePoints = 0, everyRuns = 0;

  // glue: the earlier colony beside the project is replaced.
  Scenario glue{work / "glue",
                {{"army.txp", project},
                 {"army.txc", earlier},
                 {"A.txm", a},
                 {"B module.txm", b},
                 {"C.txm", c}}};
  auto checkGlue = [&](const Fault& fault, const Run& run) {
    const std::string colony = ReadAll(glue.dir / "army.txc");
    const bool isNew = colony == glued;
    if (!run.how.empty() || (run.status != 0 && run.status != 1))
      return sweep.Failed(fault, "glue", run, "ended neither with 0 nor with 1");
    if (const std::string left = glue.Leftovers(); !left.empty())
      return sweep.Failed(fault, "glue", run, left);
    if (!isNew && colony != earlier)
      return sweep.Failed(fault, "glue", run,
                          "the colony is neither the earlier one nor the new one");
    if (run.status == 0) {
      if (!isNew)
        return sweep.Failed(fault, "glue", run, "exit 0, but the colony is the earlier one");
      if (run.out != "army.txc\n" || !run.err.empty())
        return sweep.Failed(fault, "glue", run, "exit 0, but not the answer alone");
      return;
    }
    if (Interruption(fault.kind))
      return sweep.Failed(fault, "glue", run, "an interruption or a short transfer failed it");
    if (!run.out.empty()) return sweep.Failed(fault, "glue", run, "a failure with an answer");
    if (isNew && !run.fired.starts_with("write:1"))
      return sweep.Failed(fault, "glue", run, "the colony was replaced, yet it failed");
    if (const std::string bad = ErrorLineFault(run, fault.kind, named); !bad.empty())
      sweep.Failed(fault, "glue", run, bad);
  };

  const struct {
    bool noTmpfile, noCopyRange;
  } settings[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& setting : settings) {
    Fault none{"none", "", setting.noTmpfile, setting.noCopyRange};
    glue.Lay();
    const Run clean = sweep.Colony(glue.dir, {"glue", "army.txp"}, none);
    checkGlue(none, clean);
    if (clean.status != 0) continue;
    for (const char* kind : kKinds) {
      long n = 1;
      for (;; ++n) {
        const Fault fault{kind, std::to_string(n), setting.noTmpfile, setting.noCopyRange};
        glue.Lay();
        const Run run = sweep.Colony(glue.dir, {"glue", "army.txp"}, fault);
        if (run.fired == "-" && run.how.empty()) break;  // no call was left to fail
        ++points;
        ++gluePoints;
        checkGlue(fault, run);
        if (run.fired.empty() || n == kMostCalls) break;  // no report: the run is told above
      }
      // The injector not loaded, or colony making none of the calls it
      // knows, would leave nothing to sweep.
      if (n == 1)
        sweep.Failed({kind, "1", setting.noTmpfile, setting.noCopyRange}, "glue", {},
                     "no call to fail");
    }
    for (const char* kind : {"eintr", "short"}) {
      const Fault fault{kind, "every", setting.noTmpfile, setting.noCopyRange};
      glue.Lay();
      checkGlue(fault, sweep.Colony(glue.dir, {"glue", "army.txp"}, fault));
      ++everyRuns;
    }
  }

  // locate: line 40,000 of C.txm's 75,000, 320,000 bytes into it, past the
  // first read; the colony is the modules' glue, so no warning is due.
  Scenario locate{work / "locate",
                  {{"army.txp", project},
                   {"army.txc", glued},
                   {"A.txm", a},
                   {"B module.txm", b},
                   {"C.txm", c}}};
  const std::string line = std::to_string(2 + 5 + 40000);
  const std::string answer = "C.txm:40000\n";
  auto checkLocate = [&](const Fault& fault, const Run& run) {
    const std::string command = "locate army.txp " + line;
    if (!run.how.empty() || (run.status != 0 && run.status != 1))
      return sweep.Failed(fault, command, run, "ended neither with 0 nor with 1");
    if (const std::string left = locate.Leftovers(); !left.empty())
      return sweep.Failed(fault, command, run, left);
    if (ReadAll(locate.dir / "army.txc") != glued)
      return sweep.Failed(fault, command, run, "the colony was changed");
    if (run.status == 0) {
      if (run.out != answer) return sweep.Failed(fault, command, run, "exit 0 with another answer");
      if (run.err.empty()) return;
      // A colony that could not be read for the check is warned of.
      if (Interruption(fault.kind) || !run.err.starts_with("colony: внимание: ") ||
          run.err.find(ReasonOf(fault.kind)) == std::string::npos ||
          run.err.find('\n') != run.err.size() - 1)
        sweep.Failed(fault, command, run, "a warning where none is due, or not in one line");
      return;
    }
    if (Interruption(fault.kind))
      return sweep.Failed(fault, command, run, "an interruption or a short transfer failed it");
    if (!run.out.empty()) return sweep.Failed(fault, command, run, "a failure with an answer");
    if (const std::string bad = ErrorLineFault(run, fault.kind, named); !bad.empty())
      sweep.Failed(fault, command, run, bad);
  };
  {
    const Fault none{"none", ""};
    locate.Lay();
    const Run clean = sweep.Colony(locate.dir, {"locate", "army.txp", line}, none);
    checkLocate(none, clean);
    if (clean.status != 0 || !clean.err.empty())
      sweep.Failed(none, "locate", clean, "without a fault it did not answer alone");
  }
  locate.Lay();
  for (const char* kind : kKinds) {
    long n = 1;
    for (;; ++n) {
      const Fault fault{kind, std::to_string(n)};
      const Run run = sweep.Colony(locate.dir, {"locate", "army.txp", line}, fault);
      if (run.fired == "-" && run.how.empty()) break;
      ++points;
      ++locatePoints;
      checkLocate(fault, run);
      if (run.fired.empty() || n == kMostCalls) break;
    }
    if (n == 1) sweep.Failed({kind, "1"}, "locate", {}, "no call to fail");
  }
  for (const char* kind : {"eintr", "short"}) {
    const Fault fault{kind, "every"};
    checkLocate(fault, sweep.Colony(locate.dir, {"locate", "army.txp", line}, fault));
    ++everyRuns;
  }

  std::cout << "fault sweep: " << points << " fault points (glue " << gluePoints
            << " in 4 settings, locate " << locatePoints << "), and " << everyRuns
            << " runs with every call interrupted or cut short; " << sweep.failures()
            << " did not hold\n";
  if (sweep.failures() > 0) return 1;
  fs::remove_all(work);
  return 0;
}
