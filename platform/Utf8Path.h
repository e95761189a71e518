#pragma once

// Paths as the program holds them (UTF-8 text) to std::filesystem paths and back. A path made
// straight from a std::string reads it in the system's narrow code page on Windows (the ANSI
// code page), so a folder such as D:\Logs\Grüße would name another, missing folder: every
// UTF-8 path goes through here before it becomes a filesystem path.

#include <filesystem>
#include <string>
#include <string_view>

// On Windows, invalid UTF-8 sequences become U+FFFD, as at the calls of the Windows API; on
// Linux the bytes are the path, as they are.
std::filesystem::path PathFromUtf8(std::string_view AText);
std::string PathToUtf8(const std::filesystem::path& APath);
