// POSIX only: things at a path that are not regular files, links, and
// processes that end while they write a file.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/file.h"
#include "error_text.h"
#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::ListDir;
using testing_support::ReadFile;
using testing_support::RenderBytes;
using testing_support::TempDir;

// A child process of this test: work runs in it and may say something
// through say; the parent reads what it said, in bounded waits.
class Child {
 public:
  using Say = std::function<void(const std::string&)>;

  explicit Child(const std::function<void(const Say&)>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const Say say = [&](const std::string& text) {
        if (::write(fds[1], text.data(), text.size())) {
        }
      };
      work(say);
      ::_exit(0);
    }
    ::close(fds[1]);
    from_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (from_ >= 0) ::close(from_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // What the child said until it said until, closed its end or 30 s passed.
  std::string Heard(const std::string& until = {}) {
    std::string heard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (until.empty() || heard.find(until) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting{from_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[256];
      const ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n <= 0) break;
      heard.append(buffer, static_cast<std::size_t>(n));
    }
    return heard;
  }
  void Send(int signal) const { ::kill(pid_, signal); }
  // The status waitpid gives once the child has ended; nullopt when it has
  // not ended within 30 s.
  std::optional<int> Ended() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
  bool ended_ = false;
};

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return std::string("killed by ") + ::sigabbrev_np(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

// Drops the right to write where the file modes say no, which root has.
void ActAsAnyUser() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  ::syscall(SYS_capset, &header, data);
}

TEST(File, ASpecialFileIsRefusedAtOnceNotRead) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe.txm");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkToFifo = dir.Path("link.txm");
  std::filesystem::create_symlink(fifo, linkToFifo);
  // A FIFO with no writer would block a read for ever, /dev/zero would
  // never end: neither is opened for reading at all.
  for (const std::string& path :
       {fifo, linkToFifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    auto file = File::OpenRead(path);
    ASSERT_FALSE(file) << path;
    EXPECT_EQ(file.error().file, path);
    EXPECT_EQ(file.error().reason, "это не обычный файл");
    EXPECT_FALSE(ReadWholeFile(path, 1000)) << path;
  }
}

TEST(File, CreateNewDoesNotFollowALink) {
  TempDir dir;
  const std::string project = dir.Write("p.txp", "project");
  const std::string link = dir.Path("p.txc.tmp");
  std::filesystem::create_symlink(project, link);
  auto file = File::CreateNew(link, dir.Path("p.txc"));
  ASSERT_FALSE(file);
  EXPECT_EQ(ReadFile(project), "project");
}

TEST(ChunkReader, StopsOnceTheSizeAtOpeningHasComeAndReadsSizelessSystemFilesWhole) {
  TempDir dir;
  const std::string bytes(ChunkReader::kBufferBytes, 'x');
  const std::string path = dir.Write("m.txm", bytes);
  auto file = File::OpenRead(path);
  ASSERT_TRUE(file);
  {
    std::ofstream grow(path, std::ios::binary | std::ios::app);
    grow << "more";
  }
  // One full buffer is the whole file as it was: no second read.
  ChunkReader reader;
  std::string seen;
  ASSERT_TRUE(reader.ForEachChunk(*file, [&](std::string_view chunk) {
    seen += chunk;
    return true;
  }));
  EXPECT_TRUE(seen == bytes) << seen.size();

  // /proc files are regular files of size 0 with content: read to the end.
  auto status = ReadWholeFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Pid:"), std::string::npos);
}

TEST(Interruptions, NothingIsLeftBesideTheTargetAndTheProcessEndsAsItWould) {
  struct Case {
    const char* name;
    bool named;                     // as on a file system without O_TMPFILE
    int signal;                     // 0: the file outgrows the size limit instead
    int endsBy;                     // the signal that ends the process
    bool interruptIgnored = false;  // SIGINT ignored when the process starts
  };
  const Case cases[] = {
      {"SIGINT", false, SIGINT, SIGINT},
      {"SIGTERM", false, SIGTERM, SIGTERM},
      {"SIGHUP", false, SIGHUP, SIGHUP},
      {"SIGKILL", false, SIGKILL, SIGKILL},
      {"SIGINT, named", true, SIGINT, SIGINT},
      {"SIGTERM, named", true, SIGTERM, SIGTERM},
      {"SIGHUP, named", true, SIGHUP, SIGHUP},
      {"SIGQUIT, named", true, SIGQUIT, SIGQUIT},
      {"SIGPIPE, named", true, SIGPIPE, SIGPIPE},
      {"SIGALRM, named", true, SIGALRM, SIGALRM},
      // A background job's SIGINT stays ignored: SIGTERM ends it.
      {"SIGINT ignored, named", true, SIGINT, SIGTERM, true},
      {"file size limit", false, 0, 0},
      {"file size limit, named", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Write("p.txc", "earlier colony");
    Child child([&](const Child::Say& say) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (c.interruptIgnored) ::signal(SIGINT, SIG_IGN);
      detail::ForceNamedTemporaryFiles(c.named);
      GuardTemporaryFiles();
      if (c.signal == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Status written = WriteFileAtomically(target, std::string(128 * 1024, 'x'));
        say(written ? "written" : RenderBytes(written.error()));
        return;
      }
      auto file = AtomicFile::Create(target);
      if (!file || !file->file().Write("partial", 7)) return;
      say("writing");
      for (;;) ::pause();
    });
    ASSERT_TRUE(child.started());
    if (c.signal == 0) {
      EXPECT_EQ(child.Heard(), target + ": файл слишком велик");
      const std::optional<int> status = child.Ended();
      ASSERT_TRUE(status);
      EXPECT_EQ(HowItEnded(*status), "exit 0");
    } else {
      ASSERT_EQ(child.Heard("writing"), "writing");
      child.Send(c.signal);
      if (c.interruptIgnored) child.Send(SIGTERM);
      const std::optional<int> status = child.Ended();
      ASSERT_TRUE(status);
      EXPECT_EQ(HowItEnded(*status), std::string("killed by ") + ::sigabbrev_np(c.endsBy));
    }
    EXPECT_EQ(ListDir(dir.dir()), "p.txc");
    EXPECT_EQ(ReadFile(target), "earlier colony");
  }
}

TEST(AtomicFile, AFolderNoFileMayBeCreatedInIsNamedNotTheTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("read-only"));
  const std::string target = dir.Write("read-only/p.txp", "project");
  ::chmod(dir.Path("read-only").c_str(), 0555);
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "the system's own");
    Child child([&](const Child::Say& say) {
      ActAsAnyUser();
      detail::ForceNamedTemporaryFiles(named);
      const Status written = WriteFileAtomically(target, "new");
      say(written ? "written" : RenderBytes(written.error()));
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.Heard(), dir.Path("read-only") + ": нет права создавать файлы в этой папке");
    ASSERT_TRUE(child.Ended());
  }
  ::chmod(dir.Path("read-only").c_str(), 0755);
  EXPECT_EQ(ReadFile(target), "project");
  EXPECT_EQ(ListDir(dir.Path("read-only")), "p.txp");
}

}  // namespace
}  // namespace platform
