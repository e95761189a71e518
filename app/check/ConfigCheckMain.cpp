// korvex-config-check: loads a configuration file as the editor does, reports where it does not
// load, and lists what the configuration checks find, in the "file:line: severity: text" form of
// compilers. Diagnostics go to standard error; standard output carries only what --print,
// --help and --version write.

#include "app/check/ProgramText.h"
#include "config/ConfigFindings.h"
#include "config/ConfigPath.h"
#include "config/ConfigWriter.h"
#include "config/IPAddress.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/TerminalText.h"
#include "util/Utilities.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef KORVEX_VERSION
#error "KORVEX_VERSION must be defined by the build"
#endif

namespace {

constexpr char kProgram[] = "korvex-config-check";
constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

constexpr char kUsageHead[] =
    "Usage: korvex-config-check [--strict] [--print] [FILE]\n"
    "Loads a syslog collector configuration file as the editor does and reports what would stop\n"
    "the collector from starting. FILE defaults to the editor's file, ";
constexpr char kUsageTail[] =
    ".\n"
    "\n"
    "  --strict   exit with status 1 when there is any warning\n"
    "  --print    write the file to standard output exactly as Save would write it\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the file loads (and, with --strict, has no warning); 1 when it does not\n"
    "load or, with --strict, has a warning; 2 for wrong arguments.\n";

struct TOptions {
    bool Strict = false;
    bool Print = false;
    bool Help = false;
    bool Version = false;
    std::optional<std::string> File;
};

std::string DefaultFile() {
    return ConfigFilePath(TUtilities::CommonAppDataDir());
}

std::string UsageText() {
    return kUsageHead + DefaultFile() + kUsageTail;
}

// Writes one line of a report to standard error. Texts of the file in it (a NIC, a sink's name,
// a folder, the file's own name) must neither start a line that reads as a diagnostic of its own
// nor drive the terminal.
void Report(const std::string& ALine) {
    WriteErrorText(EscapeForTerminal(ALine) + "\n");
}

// The options, or nothing after writing the reason to standard error.
std::optional<TOptions> ParseArguments(const std::vector<std::string>& AArguments) {
    TOptions options;
    bool optionsEnd = false;
    for (const std::string& argument : AArguments) {
        if (!optionsEnd && argument == "--")
            optionsEnd = true;
        else if (!optionsEnd && argument == "--strict")
            options.Strict = true;
        else if (!optionsEnd && argument == "--print")
            options.Print = true;
        else if (!optionsEnd && argument == "--help")
            options.Help = true;
        else if (!optionsEnd && argument == "--version")
            options.Version = true;
        else if (!optionsEnd && argument.size() > 1 && argument.front() == '-') {
            Report(std::string(kProgram) + ": unknown option '" + argument + "'");
            return std::nullopt;
        } else if (options.File) {
            Report(std::string(kProgram) + ": only one FILE can be checked, '" + argument +
                   "' is one too many");
            return std::nullopt;
        } else {
            options.File = argument;
        }
    }
    return options;
}

// "file:line" or "file" when the line is not known.
std::string Where(const std::string& AFile, size_t ALine) {
    return ALine == 0 ? AFile : AFile + ":" + std::to_string(ALine);
}

std::string HostAndPort(const std::string& ANIC, const std::string& APort) {
    if (ANIC.empty())
        return APort;
    // Brackets keep an IPv6 address apart from the port; any other text is shown as it is.
    const std::optional<TIPAddress> address = ParseIPAddress(ANIC);
    const std::string host =
        address && address->Family == TIPFamily::IPv6 ? "[" + ANIC + "]" : ANIC;
    return APort.empty() ? host : host + ":" + APort;
}

// "listener 2 (10.0.0.9:514/udp)", "sink 1 (file sink "local")"; records count from 1.
std::string PlaceText(const TSyslogServerConfig& AConfig, const TConfigFinding& AFinding) {
    const std::string number = std::to_string(AFinding.Index + 1);
    if (AFinding.Subject == TFindingSubject::Listener) {
        const TListenerConfig& listener = AConfig.Listeners().ListenerConfig(AFinding.Index);
        std::string port;
        if (AFinding.Field == "udpPort")
            port = std::to_string(listener.UDPPort()) + "/udp";
        else if (AFinding.Field == "tcpPort")
            port = std::to_string(listener.TCPPort()) + "/tcp";
        else if (AFinding.Field == "tlsPort")
            port = std::to_string(listener.TLSPort()) + "/tls";
        const std::string inside = HostAndPort(listener.NIC(), port);
        return "listener " + number + (inside.empty() ? "" : " (" + inside + ")");
    }
    if (AFinding.Subject == TFindingSubject::Sink) {
        const TBaseSinkConfig& sink = AConfig.Sinks().SinkConfig(AFinding.Index);
        std::string kind = sink.KindText();
        if (!sink.Name().empty())
            kind += " \"" + sink.Name() + "\"";
        return "sink " + number + " (" + kind + ")";
    }
    return {};
}

size_t LineOf(const TSyslogServerConfig& AConfig, const TConfigFinding& AFinding) {
    if (AFinding.Line != 0)
        return AFinding.Line;
    switch (AFinding.Subject) {
    case TFindingSubject::Listener:
        return AConfig.ListenerLine(AFinding.Index);
    case TFindingSubject::Sink:
        return AConfig.SinkLine(AFinding.Index);
    case TFindingSubject::Document:
        break;
    }
    return 0;
}

std::string Counted(size_t ACount, const char* AOne, const char* AMany) {
    return std::to_string(ACount) + " " + (ACount == 1 ? AOne : AMany);
}

// Writes the bytes and makes sure they arrived; a full disk or a closed pipe is a failure.
bool WriteAll(std::FILE* AStream, const std::string& ABytes) {
    return std::fwrite(ABytes.data(), 1, ABytes.size(), AStream) == ABytes.size() &&
           std::fflush(AStream) == 0;
}

int Check(const TOptions& AOptions) {
    const std::string file = AOptions.File.value_or(DefaultFile());
    // The loader takes a folder for a missing file; said as it is, the mistake is plain.
    if (DirectoryExists(file)) {
        Report(file + ": error: " + file + " is a folder, not a configuration file");
        return kExitProblem;
    }
    TSyslogServerConfig config(file);
    try {
        config.Load();
    } catch (const EJSONParseError& error) {
        Report(file + ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column()) +
               ": error: " + error.what());
        return kExitProblem;
    } catch (const Exception& error) {
        const TConfigPlace& place = config.LoadErrorPlace();
        const std::string element = place.Element.empty() ? "" : place.Element + ": ";
        Report(Where(file, place.Line) + ": error: " + element + error.what());
        return kExitProblem;
    }

    if (AOptions.Print) {
        // The text Save writes: the document's indented form, byte for byte.
        if (!WriteAll(stdout, TConfigWriter::Text(config))) {
            Report(std::string(kProgram) +
                   ": error: the file's text could not be written to standard output");
            return kExitProblem;
        }
    }

    const TConfigFindings findings = CheckConfig(config, ReadMachineState());
    size_t warnings = 0;
    size_t notes = 0;
    for (const TConfigFinding& finding : findings) {
        const bool warning = finding.Severity == TFindingSeverity::Warning;
        (warning ? warnings : notes) += 1;
        const std::string place = PlaceText(config, finding);
        Report(Where(file, LineOf(config, finding)) + (warning ? ": warning: " : ": note: ") +
               (place.empty() ? "" : place + ": ") + finding.Text);
    }
    Report(file + ": " +
           Counted(static_cast<size_t>(config.Listeners().Count()), "listener", "listeners") +
           ", " + Counted(static_cast<size_t>(config.Sinks().Count()), "sink", "sinks") + ", " +
           Counted(warnings, "warning", "warnings") + ", " + Counted(notes, "note", "notes"));
    return AOptions.Strict && warnings > 0 ? kExitProblem : EXIT_SUCCESS;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const std::optional<TOptions> options = ParseArguments(ProgramArguments(argc, argv));
        if (!options) {
            WriteErrorText(UsageText());
            return kExitUsage;
        }
        if (options->Help) {
            // Standard output carries bytes as they are, on every system: --print must give
            // exactly the bytes of a Save, whatever a console would make of them.
            return WriteAll(stdout, UsageText()) ? EXIT_SUCCESS : kExitProblem;
        }
        if (options->Version) {
            std::printf("%s %s\n", kProgram, KORVEX_VERSION);
            return WriteAll(stdout, "") ? EXIT_SUCCESS : kExitProblem;
        }
        return Check(*options);
    } catch (const std::exception& error) {
        Report(std::string(kProgram) + ": error: " + error.what());
        return kExitProblem;
    }
}
