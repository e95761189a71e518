#include "app/check/ProgramText.h"
#include "platform/Errors.h"
#include "platform/Win32Api.h"

#include <cstdio>
#include <memory>
// shellapi.h needs the types of windows.h, so the two keep this order.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

// argv holds the arguments in the ANSI code page, where a name in another script is already lost;
// the UTF-16 command line holds them all.
std::vector<std::string> ProgramArguments(int /*argc*/, char* /*argv*/[]) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!arguments) {
        const DWORD error = GetLastError();
        throw EOSError("The command line cannot be read: " + SystemErrorText(error),
                       static_cast<int>(error));
    }
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(FromWide(arguments.get()[i]));
    return result;
}

// A console shows UTF-16 written with WriteConsoleW whatever its code page; bytes would be read
// in that code page and garble every character outside ASCII. Redirected to a file or a pipe,
// the bytes go out as UTF-8, which editors and build logs read.
void WriteErrorText(std::string_view AText) {
    const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (stream != nullptr && stream != INVALID_HANDLE_VALUE && GetConsoleMode(stream, &mode)) {
        const std::wstring text = ToWide(AText);
        DWORD written = 0;
        if (WriteConsoleW(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return;
    }
    std::fwrite(AText.data(), 1, AText.size(), stderr);
}
