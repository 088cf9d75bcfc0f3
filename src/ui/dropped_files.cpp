#include "ui/dropped_files.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/reasons.h"
#include "ui/ansi_path.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"

namespace ui {
namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsProjectFile(const std::wstring& path) {
  constexpr std::wstring_view kExtension = L".txp";
  if (path.size() < kExtension.size()) return false;
  return CompareStringOrdinal(path.c_str() + path.size() - kExtension.size(),
                              static_cast<int>(kExtension.size()), kExtension.data(),
                              static_cast<int>(kExtension.size()), TRUE) == CSTR_EQUAL;
}

DropRequest Refuse(std::wstring refusal) {
  return DropRequest{DropRequest::Act::kRefuse, {}, std::move(refusal)};
}

}  // namespace

std::vector<std::wstring> DroppedPaths(HDROP drop) {
  std::vector<std::wstring> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    paths.push_back(std::move(path));
  }
  return paths;
}

DropRequest ReadDrop(const std::vector<std::wstring>& paths) {
  DropRequest request;
  for (const std::wstring& path : paths) {
    // A dropped shortcut stands for its target, as one chosen in the
    // module dialog does.
    const std::wstring file = ResolveShortcut(path);
    const std::optional<std::string> ansi = platform::WideToAnsiExact(file);
    if (!ansi) return Refuse(OutsideCodePageMessage(file));
    if (IsFolder(file)) {
      return Refuse(ErrorText(
          platform::Error{"Нельзя добавить в проект", *ansi, platform::reason::kIsFolder}));
    }
    request.paths.push_back(*ansi);
  }
  if (request.paths.size() == 1 && IsProjectFile(platform::AnsiToWide(request.paths.front()))) {
    request.act = DropRequest::Act::kOpenProject;
  }
  return request;
}

}  // namespace ui
