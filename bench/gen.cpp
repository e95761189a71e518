// Writes a generated configuration file, so that the file the benchmarks time can be timed with
// other tools too. Usage: gen <path> [listeners]   (100000 listeners by default, as many sinks)
//                         gen --resave <source> <target>   (Load of source, Save to target, to
//                         time the whole round trip as a process)

#include "ConfigGenerator.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4 || (argc == 4 && std::string(argv[1]) != "--resave")) {
        std::fprintf(stderr, "usage: %s <path> [listeners] | --resave <source> <target>\n",
                     argv[0]);
        return 2;
    }
    try {
        if (argc == 4) {
            TSyslogServerConfig document(argv[2]);
            document.Load();
            ConfigFile = argv[3];
            document.Save();
            return 0;
        }
        const int32_t listeners = argc == 3 ? StrToInt(argv[2]) : 100000;
        if (listeners < 0) {
            std::fprintf(stderr, "the number of listeners must not be negative\n");
            return 2;
        }
        TSyslogServerConfig document(argv[1]);
        FillGeneratedConfig(document, listeners);
        document.Save();
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
