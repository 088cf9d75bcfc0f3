// The floor for `colony locate` in the whole-process comparison
// (whole_process.sh): the least a program can do to answer the same
// question. It reads the files named on its command line in order, each
// with the same 256 KiB reads, counts carriage returns with memchr up to
// the LINE-th and prints FILE:LINE-IN-FILE. With --compare COLONY it also
// reads COLONY beside them and holds its bytes against theirs with memcmp,
// up to the line, as colony's check of a stale line does, and says on
// stderr when they differ. No project file, no checks beyond what the
// system reports.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 256 * 1024;
char buffer[kChunk];
char colonyBuffer[kChunk];

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  int colony = -1;
  if (argc > 2 && std::strcmp(argv[1], "--compare") == 0) {
    colony = ::open(argv[2], O_RDONLY);
    if (colony < 0) {
      std::perror(argv[2]);
      return 1;
    }
    first = 3;
  }
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: cr_count [--compare COLONY] LINE FILE...\n");
    return 2;
  }
  const long line = std::strtol(argv[first], nullptr, 10);
  long total = 0;
  bool same = true;
  for (int i = first + 1; i < argc; ++i) {
    const int fd = ::open(argv[i], O_RDONLY);
    if (fd < 0) {
      std::perror(argv[i]);
      return 1;
    }
    long local = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer, kChunk)) > 0) {
      const char* p = buffer;
      const char* const end = buffer + n;
      while (total < line && (p = static_cast<const char*>(
                                  std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++p;
        ++local;
        ++total;
      }
      const std::size_t counted =
          total == line ? static_cast<std::size_t>(p - buffer) : static_cast<std::size_t>(n);
      if (colony >= 0 && same)
        same = ::read(colony, colonyBuffer, counted) == static_cast<ssize_t>(counted) &&
               std::memcmp(buffer, colonyBuffer, counted) == 0;
      if (total == line) {
        if (!same) std::fprintf(stderr, "the colony differs\n");
        std::printf("%s:%ld\n", argv[i], local);
        return 0;
      }
    }
    ::close(fd);
  }
  return 1;
}
