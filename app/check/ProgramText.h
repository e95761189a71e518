#pragma once

// The program's command line and its error stream in the core's text, UTF-8, on every system.

#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name, as UTF-8. Raises EOSError when the system cannot give
// them.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Writes the UTF-8 AText to standard error so that a reader sees its characters.
void WriteErrorText(std::string_view AText);
