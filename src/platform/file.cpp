// What files need beyond open, read and write, the same on every system.
#include "platform/file.h"

#include <memory>

namespace platform {

char* IoBuffer() {
  thread_local const std::unique_ptr<char[]> buffer =
      std::make_unique_for_overwrite<char[]>(kIoBufferBytes);
  return buffer.get();
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
  auto file = File::OpenRead(path);
  if (!file) return file.error();
  std::string data;
  char chunk[16384];
  for (;;) {
    auto n = file->Read(chunk, sizeof chunk);
    if (!n) return Error{"", path, n.error().reason};
    if (*n == 0) break;
    if (data.size() + *n > limit) return Error{"", path, "файл слишком велик"};
    data.append(chunk, *n);
  }
  if (auto closed = file->Close(); !closed) return Error{"", path, closed.error().reason};
  return data;
}

Status WriteFileAtomically(const std::string& path, std::string_view data) {
  const std::string temp = path + ".tmp";
  auto file = File::Create(temp);
  if (!file) return Error{"", path, file.error().reason};
  Status written = file->Write(data.data(), data.size());
  Status closed = file->Close();
  if (!written || !closed) {
    RemoveFile(temp);
    return Error{"", path, (!written ? written : closed).error().reason};
  }
  if (auto moved = MoveFileOver(temp, path); !moved) {
    RemoveFile(temp);
    return Error{"", path, moved.error().reason};
  }
  return Ok{};
}

}  // namespace platform
