// The floor for `colony locate` in the whole-process comparison
// (whole_process.sh): the least a program can do to answer the same
// question. It reads the files named on its command line in order, each
// with the same 256 KiB reads, counts carriage returns with memchr up to
// the LINE-th and prints FILE:LINE-IN-FILE. No project file, no checks
// beyond what the system reports.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 256 * 1024;
char buffer[kChunk];

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cr_count LINE FILE...\n");
    return 2;
  }
  const long line = std::strtol(argv[1], nullptr, 10);
  long total = 0;
  for (int i = 2; i < argc; ++i) {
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
      while (
          (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++p;
        ++local;
        if (++total == line) {
          std::printf("%s:%ld\n", argv[i], local);
          return 0;
        }
      }
    }
    ::close(fd);
  }
  return 1;
}
