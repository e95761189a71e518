// The file version of an executable or library: its version resource.

#include "platform/Win32Api.h"
#include "util/Utilities.h"

#include <windows.h>

#include <winver.h>

#include <vector>

// Reads the fixed file version from a file's version resource through the Win32 version API in
// three steps: get the block size, load the block, then query the root "\\" for VS_FIXEDFILEINFO.
// Outputs are zeroed first, so every failure returns false with all four at zero.
bool TUtilities::GetVersionInfo(const std::string& AFileName, int32_t& AMajorVersion,
                                int32_t& AMinorVersion, int32_t& AReleaseVersion,
                                int32_t& ABuildNumber) {
    AMajorVersion = AMinorVersion = AReleaseVersion = ABuildNumber = 0;
    // A name with an embedded NUL would be cut short at that NUL when passed as a C string, so it
    // is rejected.
    if (AFileName.find('\0') != std::string::npos)
        return false;
    const std::wstring name = ToWide(AFileName);
    DWORD ignored = 0;
    // Zero means the file has no version resource or could not be read.
    const DWORD size = ::GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return false;
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(name.c_str(), 0, size, block.data()))
        return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The size check ensures the returned block covers the whole structure before its fields are
    // read.
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    // Each output is one 16-bit half of a 32-bit field; for example, dwFileVersionMS 0x00050002
    // gives major 5 and minor 2.
    AMajorVersion = static_cast<int32_t>(HIWORD(fixed->dwFileVersionMS));
    AMinorVersion = static_cast<int32_t>(LOWORD(fixed->dwFileVersionMS));
    AReleaseVersion = static_cast<int32_t>(HIWORD(fixed->dwFileVersionLS));
    ABuildNumber = static_cast<int32_t>(LOWORD(fixed->dwFileVersionLS));
    return true;
}
