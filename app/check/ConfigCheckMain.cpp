// korvex-config-check: loads a configuration file as the editor does, reports where it does not
// load, and lists what the configuration checks find, in the "file:line: severity: text" form of
// compilers. Diagnostics go to standard error; standard output carries only what --print,
// --help and --version write. --restore puts back the backup that Save keeps, after the same
// check of the backup.

#include "app/check/ProgramText.h"
#include "config/ConfigFindings.h"
#include "config/ConfigPath.h"
#include "config/ConfigWriter.h"
#include "config/IPAddress.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/ProcessSignals.h"
#include "platform/TerminalText.h"
#include "util/Utilities.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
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
    "       korvex-config-check --restore [--force] [--strict] [FILE]\n"
    "Loads a syslog collector configuration file as the editor does and reports what would stop\n"
    "the collector from starting. FILE defaults to the editor's file, ";
constexpr char kUsageTail[] =
    ".\n"
    "\n"
    "  --strict   exit with status 1 when there is any warning\n"
    "  --print    write the file to standard output exactly as Save would write it\n"
    "  --restore  check the backup that Save keeps of FILE and put it back in FILE's place;\n"
    "             the file it replaces becomes the backup, so a second --restore undoes it\n"
    "  --force    with --restore: put the backup back even when it does not load (or, with\n"
    "             --strict, has a warning)\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the file loads (and, with --strict, has no warning), or the backup was\n"
    "put back; 1 when it does not load or, with --strict, has a warning, or the backup was not\n"
    "put back; 2 for wrong arguments.\n";

struct TOptions {
    bool Strict = false;
    bool Print = false;
    bool Restore = false;
    bool Force = false;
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
        else if (!optionsEnd && argument == "--restore")
            options.Restore = true;
        else if (!optionsEnd && argument == "--force")
            options.Force = true;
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
    if (options.Force && !options.Restore) {
        Report(std::string(kProgram) + ": --force goes with --restore only");
        return std::nullopt;
    }
    if (options.Restore && options.Print) {
        Report(std::string(kProgram) + ": --restore and --print cannot be given together");
        return std::nullopt;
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

// Writes the bytes to standard output and makes sure they arrived; a full disk, the file-size
// limit or a closed pipe is a failure, reported with the system's reason.
bool WriteOut(const std::string& ABytes) {
    errno = 0;
    if (std::fwrite(ABytes.data(), 1, ABytes.size(), stdout) == ABytes.size() &&
        std::fflush(stdout) == 0)
        return true;
    const int error = errno;
    Report(std::string(kProgram) + ": error: cannot write to standard output" +
           (error != 0 ? ": " + std::generic_category().message(error) : std::string()));
    return false;
}

// Called while the loader's error for AFile is being handled: reports it with its line (and
// column) and the element where loading stopped.
void ReportLoadError(const std::string& AFile, const TSyslogServerConfig& AConfig) {
    try {
        throw;
    } catch (const EJSONParseError& error) {
        Report(AFile + ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column()) +
               ": error: " + error.what());
    } catch (const Exception& error) {
        const TConfigPlace& place = AConfig.LoadErrorPlace();
        const std::string element = place.Element.empty() ? "" : place.Element + ": ";
        Report(Where(AFile, place.Line) + ": error: " + element + error.what());
    }
}

// The findings of the loaded AConfig, read from AFile, then the summary; the number of
// warnings.
size_t ReportFindings(const std::string& AFile, const TSyslogServerConfig& AConfig) {
    const TConfigFindings findings = CheckConfig(AConfig, ReadMachineState());
    size_t warnings = 0;
    size_t notes = 0;
    for (const TConfigFinding& finding : findings) {
        const bool warning = finding.Severity == TFindingSeverity::Warning;
        (warning ? warnings : notes) += 1;
        const std::string place = PlaceText(AConfig, finding);
        Report(Where(AFile, LineOf(AConfig, finding)) + (warning ? ": warning: " : ": note: ") +
               (place.empty() ? "" : place + ": ") + finding.Text);
    }
    Report(AFile + ": " +
           Counted(static_cast<size_t>(AConfig.Listeners().Count()), "listener", "listeners") +
           ", " + Counted(static_cast<size_t>(AConfig.Sinks().Count()), "sink", "sinks") + ", " +
           Counted(warnings, "warning", "warnings") + ", " + Counted(notes, "note", "notes"));
    return warnings;
}

// The loader takes a folder for a missing file; said as it is, the mistake is plain.
bool RefuseFolder(const std::string& AFile) {
    if (!DirectoryExists(AFile))
        return false;
    Report(AFile + ": error: " + AFile + " is a folder, not a configuration file");
    return true;
}

int Check(const TOptions& AOptions) {
    const std::string file = AOptions.File.value_or(DefaultFile());
    if (RefuseFolder(file))
        return kExitProblem;
    TSyslogServerConfig config(file);
    try {
        config.Load();
    } catch (const Exception&) {
        ReportLoadError(file, config);
        return kExitProblem;
    }

    if (AOptions.Print) {
        // The text Save writes: the document's indented form, byte for byte.
        if (!WriteOut(TConfigWriter::Text(config)))
            return kExitProblem;
    }

    const size_t warnings = ReportFindings(file, config);
    return AOptions.Strict && warnings > 0 ? kExitProblem : EXIT_SUCCESS;
}

// Puts the backup that Save keeps of the file back in its place, as Save would write it: the
// backup's bytes, read once by Load's rules (the link rule, regular files only, the size limit)
// and checked as the file is, replace the file, which becomes the backup in turn.
int Restore(const TOptions& AOptions) {
    const std::string file = AOptions.File.value_or(DefaultFile());
    if (RefuseFolder(file))
        return kExitProblem;
    std::string backupPath;
    TFileContents backup;
    TFileIdentity current;
    TSyslogServerConfig config(file);
    try {
        // Read first: that also puts right what a killed Save left, so that the backup is the
        // version before the file's. Its identity is the version the restore may replace.
        const std::optional<TFileContents> now = ReadFileIfExists(file);
        if (now)
            current = now->Identity;
        backupPath = BackupFilePath(file);
        backup = config.ReadBackup();
    } catch (const Exception& error) {
        Report((backupPath.empty() ? file : backupPath) + ": error: " + error.what());
        return kExitProblem;
    }

    bool refused = false;
    try {
        config.LoadBytes(backupPath, backup.Bytes);
        refused = ReportFindings(backupPath, config) > 0 && AOptions.Strict;
    } catch (const Exception&) {
        ReportLoadError(backupPath, config);
        refused = true;
    }
    if (refused && !AOptions.Force) {
        Report(file + ": error: not restored from " + backupPath +
               (AOptions.Strict ? ": the backup does not load or has a warning"
                                : ": the backup does not load") +
               "; give --force to restore it all the same");
        return kExitProblem;
    }

    try {
        config.SaveBytesReplacing(backup.Bytes, current);
    } catch (const Exception& error) {
        Report(file + ": error: " + error.what());
        return kExitProblem;
    }
    Report(file + ": restored from " + backupPath +
           (current.Exists ? "; the version it replaced is now the backup: a second --restore "
                             "brings it back"
                           : ""));
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char* argv[]) {
    // A write into a closed pipe (--print | head) or beyond the file-size limit must fail with
    // its reason and status 1, not end the program without a word.
    IgnoreWriteFailureSignals();
    std::optional<TOptions> options;
    try {
        options = ParseArguments(ProgramArguments(argc, argv));
        if (!options) {
            WriteErrorText(UsageText());
            return kExitUsage;
        }
        if (options->Help) {
            // Standard output carries bytes as they are, on every system: --print must give
            // exactly the bytes of a Save, whatever a console would make of them.
            return WriteOut(UsageText()) ? EXIT_SUCCESS : kExitProblem;
        }
        if (options->Version) {
            std::printf("%s %s\n", kProgram, KORVEX_VERSION);
            return WriteOut("") ? EXIT_SUCCESS : kExitProblem;
        }
        return options->Restore ? Restore(*options) : Check(*options);
    } catch (const std::bad_alloc&) {
        const std::string file = options ? options->File.value_or(DefaultFile()) : std::string();
        Report(std::string(kProgram) + ": error: " +
               (file.empty() ? std::string("out of memory")
                             : "out of memory while working on " + file) +
               (options && options->Restore ? "; the file is unchanged" : "") +
               "; close other programs and try again");
        return kExitProblem;
    } catch (const std::exception& error) {
        Report(std::string(kProgram) + ": error: " + error.what());
        return kExitProblem;
    }
}
