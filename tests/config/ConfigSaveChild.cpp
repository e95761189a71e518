// A child program of ConfigSaveFaultTest: loads the configuration file named by its first
// argument, sets its log level to the second, saves it, and writes what came of it, so that the
// test can run the save under a preloaded library that fakes the file system's answers.
//
// Output: "saved" or "error: <message>", then "changed on disk: yes" or "no".

#include "config/ServerConfig.h"
#include "platform/Errors.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: config_save_child <file> <log level>\n", stderr);
        return 2;
    }
    try {
        TSyslogServerConfig document(argv[1]);
        document.Load();
        document.SetLogLevel(std::stoi(argv[2]));
        try {
            document.Save();
            std::puts("saved");
        } catch (const EFileError& error) {
            std::printf("error: %s\n", error.what());
        }
        std::printf("changed on disk: %s\n", document.ChangedOnDisk() ? "yes" : "no");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
