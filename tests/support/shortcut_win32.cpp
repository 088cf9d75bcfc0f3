#include "shortcut_win32.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/owners_win32.h"

namespace testing_support {

bool MakeShortcut(const std::wstring& path, const std::wstring& target) {
  const platform::ComApartment com;
  platform::ComPtr<IShellLinkW> link;
  platform::ComPtr<IPersistFile> file;
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    link.put())) &&
         SUCCEEDED(link->SetPath(target.c_str())) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put())) &&
         SUCCEEDED(file->Save(path.c_str(), TRUE));
}

}  // namespace testing_support
