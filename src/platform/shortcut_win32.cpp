// Shortcuts read through the shell's own link object (IShellLinkW).
#include "platform/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/encoding.h"
#include "platform/full_path.h"
#include "platform/owners_win32.h"

namespace platform {

std::optional<std::string> ShortcutTarget(const std::string& path) {
  std::wstring wide = AnsiToWide(path);
  if (wide.size() < 4 ||
      CompareStringOrdinal(wide.c_str() + wide.size() - 4, 4, L".lnk", 4, TRUE) != CSTR_EQUAL)
    return std::nullopt;
  const std::wstring full = FullPath(wide);
  if (!full.empty()) wide = full;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.put())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put())) ||
      FAILED(file->Load(wide.c_str(), STGM_READ)))
    return std::nullopt;
  // Long enough for any path the system can hand back.
  std::vector<wchar_t> target(32768, L'\0');
  if (link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0) != S_OK ||
      target[0] == L'\0')
    return std::nullopt;
  return WideToAnsiExact(target.data());
}

}  // namespace platform
