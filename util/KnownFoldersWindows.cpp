// The special folders on Windows, as the shell names them.

#include "platform/Win32Api.h"
#include "util/KnownFolders.h"
#include "util/Utilities.h"

#include <windows.h>

#include <shlobj.h>

#include <memory>

std::string KnownFolders::WithoutTrailingDelimiter(std::string APath) {
    // One "\" goes, also that of a drive root: "C:\" gives "C:", to which callers append
    // "\Velmora\...".
    if (!APath.empty() && APath.back() == '\\')
        APath.pop_back();
    return APath;
}

std::string TUtilities::SpecialFolderPath(int32_t ACSIDL) {
    struct TItemFree {
        void operator()(ITEMIDLIST* AItem) const noexcept { ::CoTaskMemFree(AItem); }
    };
    ITEMIDLIST* item = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, ACSIDL, &item)))
        return {};
    const std::unique_ptr<ITEMIDLIST, TItemFree> owned(item);
    wchar_t path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(item, path))
        return {}; // a folder outside the file system (a virtual folder) has no path
    return FromWide(path);
}
