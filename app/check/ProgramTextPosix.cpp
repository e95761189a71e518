#include "app/check/ProgramText.h"

#include <cstdio>

// The system hands over bytes as they were given; file names are bytes here, so they are kept
// as they are rather than converted.
std::vector<std::string> ProgramArguments(int argc, char* argv[]) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// The terminal's encoding is the user's choice; UTF-8 goes out as is.
void WriteErrorText(std::string_view AText) {
    std::fwrite(AText.data(), 1, AText.size(), stderr);
}
