// The fault sweep's injector, loaded into colony with LD_PRELOAD: it stands
// between the program and the C library's calls on files and makes one of
// them fail, or every one of a kind, as its environment says:
//
//   COLONY_FAULT_KIND    eio, enospc, edquot: the call fails with that
//                        error, having done nothing (close closes all the
//                        same, as Linux does);
//                        eintr: the call fails with EINTR, as one a caught
//                        signal interrupts, having done nothing (close
//                        closes, as Linux does);
//                        short: a read, write or copy_file_range moves
//                        fewer bytes than asked for;
//                        none (or unset): only counts.
//   COLONY_FAULT_AT      n: the nth call the kind applies to is made to
//                        fail (from 1); "every": each call the kind applies
//                        to (eintr: every other one, so each call made
//                        again after EINTR goes through, and every call
//                        meets EINTR once).
//   COLONY_FAULT_NO_TMPFILE   1: open(O_TMPFILE) fails with EOPNOTSUPP, as
//                        on a file system without it.
//   COLONY_FAULT_NO_COPY_RANGE  1: copy_file_range fails with ENOSYS, as on
//                        a kernel without it.
//   COLONY_FAULT_REPORT  a file the injector writes as the program ends:
//                        "<calls the kind applies to> <the call failed, as
//                        name:fd-or-path, or ->".
//
// The kind applies to: eio and eintr, every call below; enospc and edquot,
// the calls that may need room (an open that creates, write, linkat,
// renameat, fsync, copy_file_range, close of a file open for writing);
// short, a read, write or copy_file_range of at least 2 bytes. Calls on
// the standard error, where colony says what failed, are left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum Kind { kNone, kEio, kEnospc, kEdquot, kEintr, kShort };

static enum Kind kind = kNone;
static long at = 0;    // the call to fail; 0: none
static int every = 0;  // every call the kind applies to
static int noTmpfile = 0;
static int noCopyRange = 0;
static const char* report = NULL;
static long applicable = 0;  // calls the kind applied to so far
static char fired[300] = "-";

__attribute__((constructor)) static void ReadEnvironment(void) {
  const char* k = getenv("COLONY_FAULT_KIND");
  if (k != NULL) {
    if (strcmp(k, "eio") == 0) kind = kEio;
    if (strcmp(k, "enospc") == 0) kind = kEnospc;
    if (strcmp(k, "edquot") == 0) kind = kEdquot;
    if (strcmp(k, "eintr") == 0) kind = kEintr;
    if (strcmp(k, "short") == 0) kind = kShort;
  }
  const char* a = getenv("COLONY_FAULT_AT");
  if (a != NULL && strcmp(a, "every") == 0)
    every = 1;
  else if (a != NULL)
    at = atol(a);
  const char* t = getenv("COLONY_FAULT_NO_TMPFILE");
  noTmpfile = t != NULL && strcmp(t, "1") == 0;
  const char* c = getenv("COLONY_FAULT_NO_COPY_RANGE");
  noCopyRange = c != NULL && strcmp(c, "1") == 0;
  report = getenv("COLONY_FAULT_REPORT");
}

// Written with the system's own calls: the report's writing is no call of
// the program's.
__attribute__((destructor)) static void WriteReport(void) {
  if (report == NULL) return;
  char line[400];
  const int n = snprintf(line, sizeof line, "%ld %s\n", applicable, fired);
  const long fd =
      syscall(SYS_openat, AT_FDCWD, report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (syscall(SYS_write, fd, line, (size_t)n) < 0) {
  }
  syscall(SYS_close, fd);
}

// Whether the kind's fault falls on this call, which it applies to: counts
// the call and, when it is the one, notes it as name:what.
static int Falls(const char* name, const char* what) {
  ++applicable;
  int falls = 0;
  if (every)
    falls = kind == kEintr ? (applicable % 2) == 1 : 1;
  else
    falls = applicable == at;
  if (falls && strcmp(fired, "-") == 0) snprintf(fired, sizeof fired, "%s:%s", name, what);
  return falls;
}

static int FaultError(void) {
  switch (kind) {
    case kEio: return EIO;
    case kEnospc: return ENOSPC;
    case kEdquot: return EDQUOT;
    case kEintr: return EINTR;
    default: return 0;
  }
}

static int ErrorKind(void) { return kind == kEio || kind == kEintr; }
static int RoomKind(void) { return kind == kEnospc || kind == kEdquot; }

// Whether an error fault (not a short transfer) falls on a call; needsRoom:
// the call may need room on the disk.
static int ErrorFalls(const char* name, const char* what, int needsRoom) {
  if (!(ErrorKind() || (RoomKind() && needsRoom))) return 0;
  return Falls(name, what);
}

static const char* FdName(int fd) {
  static char buffer[16];
  snprintf(buffer, sizeof buffer, "%d", fd);
  return buffer;
}

// The C library's own function of that name, as real; POSIX's way of
// taking a function from dlsym.
#define REAL(name)        \
  __typeof__(&name) real; \
  *(void**)&real = dlsym(RTLD_NEXT, #name)

static int OpenFaults(const char* name, const char* path, int flags) {
  if (noTmpfile && (flags & __O_TMPFILE) == __O_TMPFILE) {
    errno = EOPNOTSUPP;
    return 1;
  }
  if (ErrorFalls(name, path, (flags & (O_CREAT | __O_TMPFILE)) != 0)) {
    errno = FaultError();
    return 1;
  }
  return 0;
}

int open(const char* path, int flags, ...) {
  REAL(open);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (OpenFaults("open", path, flags)) return -1;
  return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  REAL(openat);
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  if (OpenFaults("openat", path, flags)) return -1;
  return real(dir, path, flags, mode);
}

// A short transfer: half of what was asked, at most 4099 bytes (odd, so
// what follows is out of step with any block), at least 1.
static size_t Shortened(size_t count) {
  size_t half = count / 2;
  if (half > 4099) half = 4099;
  return half > 0 ? half : 1;
}

ssize_t read(int fd, void* buffer, size_t count) {
  REAL(read);
  if (fd != 2) {
    if (kind == kShort && count >= 2 && Falls("read", FdName(fd)))
      return real(fd, buffer, Shortened(count));
    if (ErrorFalls("read", FdName(fd), 0)) {
      errno = FaultError();
      return -1;
    }
  }
  return real(fd, buffer, count);
}

ssize_t write(int fd, const void* data, size_t count) {
  REAL(write);
  if (fd != 2) {
    if (kind == kShort && count >= 2 && Falls("write", FdName(fd)))
      return real(fd, data, Shortened(count));
    if (ErrorFalls("write", FdName(fd), 1)) {
      errno = FaultError();
      return -1;
    }
  }
  return real(fd, data, count);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t count,
                        unsigned flags) {
  REAL(copy_file_range);
  if (noCopyRange) {
    errno = ENOSYS;
    return -1;
  }
  if (kind == kShort && count >= 2 && Falls("copy_file_range", FdName(out)))
    return real(in, inOffset, out, outOffset, Shortened(count), flags);
  if (ErrorFalls("copy_file_range", FdName(out), 1)) {
    errno = FaultError();
    return -1;
  }
  return real(in, inOffset, out, outOffset, count, flags);
}

int close(int fd) {
  REAL(close);
  if (fd != 2) {
    const int mode = fcntl(fd, F_GETFL);
    const int writing = mode != -1 && (mode & O_ACCMODE) != O_RDONLY;
    if (ErrorFalls("close", FdName(fd), writing)) {
      // Linux frees the descriptor whatever close reports.
      real(fd);
      errno = FaultError();
      return -1;
    }
  }
  return real(fd);
}

int fstat(int fd, struct stat* st) {
  REAL(fstat);
  if (fd != 2 && ErrorFalls("fstat", FdName(fd), 0)) {
    errno = FaultError();
    return -1;
  }
  return real(fd, st);
}

int stat(const char* path, struct stat* st) {
  REAL(stat);
  if (ErrorFalls("stat", path, 0)) {
    errno = FaultError();
    return -1;
  }
  return real(path, st);
}

int lstat(const char* path, struct stat* st) {
  REAL(lstat);
  if (ErrorFalls("lstat", path, 0)) {
    errno = FaultError();
    return -1;
  }
  return real(path, st);
}

int fsync(int fd) {
  REAL(fsync);
  if (ErrorFalls("fsync", FdName(fd), 1)) {
    errno = FaultError();
    return -1;
  }
  return real(fd);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  REAL(linkat);
  if (ErrorFalls("linkat", to, 1)) {
    errno = FaultError();
    return -1;
  }
  return real(fromDir, from, toDir, to, flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  REAL(renameat);
  if (ErrorFalls("renameat", to, 1)) {
    errno = FaultError();
    return -1;
  }
  return real(fromDir, from, toDir, to);
}

int unlinkat(int dir, const char* path, int flags) {
  REAL(unlinkat);
  if (ErrorFalls("unlinkat", path, 0)) {
    errno = FaultError();
    return -1;
  }
  return real(dir, path, flags);
}

char* realpath(const char* path, char* resolved) {
  REAL(realpath);
  if (ErrorFalls("realpath", path, 0)) {
    errno = FaultError();
    return NULL;
  }
  return real(path, resolved);
}
