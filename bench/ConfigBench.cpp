// Load and Save of generated configuration files. The reference for Load's throughput is
// RapidJSON's bare SAX parse of the same bytes with iterative parsing, numbers as strings and
// its own UTF-8 check, and a handler that does nothing; it is timed in the same iterations as
// Load, interleaved, so that both see the same load on the machine. Peak memory counters come
// from counting every allocation of the process (operator new and delete replaced below).

#include "ConfigGenerator.h"
#include "config/ConfigReader.h"
#include "platform/FileIO.h"

// The replaced operator delete below frees with free() what the replaced operator new took with
// malloc(); GCC cannot see that the two belong together once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// The reader's SIMD paths, as the library is built, for the trusted-text floor below.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <new>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>
#include <stdexcept>
#include <vector>

namespace {

// While a PeakMemory exists: bytes allocated through operator new and not yet freed, and the
// most of them at once. Counted only then, so that the timed benchmarks pay nothing for it;
// what the measured operation frees of older blocks can only lower the figure, and Load into a
// new document and Save free none.
bool gCounting = false;
size_t gAllocated = 0;
size_t gPeak = 0;

class PeakMemory {
public:
    PeakMemory() {
        gAllocated = 0;
        gPeak = 0;
        gCounting = true;
    }
    ~PeakMemory() { gCounting = false; }
    PeakMemory(const PeakMemory&) = delete;
    PeakMemory& operator=(const PeakMemory&) = delete;
    // The most memory held at once since construction, above what was held then.
    size_t Growth() const { return gPeak; }
};

} // namespace

void* operator new(size_t ASize) {
    void* memory = std::malloc(ASize == 0 ? 1 : ASize);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (gCounting) {
        gAllocated += malloc_usable_size(memory);
        gPeak = std::max(gPeak, gAllocated);
    }
    return memory;
}

void operator delete(void* AMemory) noexcept {
    if (AMemory == nullptr)
        return;
    if (gCounting) {
        const size_t size = malloc_usable_size(AMemory);
        gAllocated = size > gAllocated ? 0 : gAllocated - size;
    }
    std::free(AMemory);
}

void operator delete(void* AMemory, size_t) noexcept {
    operator delete(AMemory);
}

namespace {

// A folder for the generated files, removed when the program ends.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        FPath = buffer.data();
    }
    ~BenchFolder() {
        std::error_code ignored; // clean-up only
        std::filesystem::remove_all(FPath, ignored);
    }
    std::string File(const std::string& AName) const { return (FPath / AName).string(); }

private:
    std::filesystem::path FPath;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

// The generated file with that many listeners (and sinks), made once.
const std::string& GeneratedFile(int32_t AListeners) {
    static std::map<int32_t, std::string> files;
    auto found = files.find(AListeners);
    if (found == files.end()) {
        const std::string path = Folder().File("svcConfig-" + std::to_string(AListeners) + ".json");
        TSyslogServerConfig document(path);
        FillGeneratedConfig(document, AListeners);
        document.Save();
        found = files.emplace(AListeners, path).first;
    }
    return found->second;
}

double FileSize(const std::string& APath) {
    return static_cast<double>(std::filesystem::file_size(APath));
}

double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

// Time is the CPU time of this thread, user and system (page faults included): on a machine
// shared with other work, the time a thread waits for a core would drown the differences.
struct CpuClock {
    using time_point = double;
    static double now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
};

double Seconds(double AStart) {
    return CpuClock::now() - AStart;
}

// The reference: exactly these flags, through a MemoryStream, with a handler that does nothing.
constexpr unsigned kReferenceFlags = rapidjson::kParseIterativeFlag |
                                     rapidjson::kParseNumbersAsStringsFlag |
                                     rapidjson::kParseValidateEncodingFlag;

bool ReferenceParse(const std::string& ABytes) {
    rapidjson::MemoryStream stream(ABytes.data(), ABytes.size());
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    return !reader.Parse<kReferenceFlags>(stream, handler).IsError();
}

// The floor of a loader that checks the whole text in a pass of its own before applying it:
// the flags and stream the loader uses, without its UTF-8 check, with a handler that does nothing.
bool TrustedTextParse(const std::string& ABytes) {
    rapidjson::StringStream stream(ABytes.c_str());
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    return !reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
                stream, handler)
                .IsError();
}

void BM_BareSaxParse(benchmark::State& AState) {
    const std::string bytes =
        ReadFileContents(GeneratedFile(static_cast<int32_t>(AState.range(0))));
    for (auto _ : AState) {
        const bool ok = ReferenceParse(bytes);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            AState.SkipWithError("parse failed");
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * bytes.size()));
}

void BM_TrustedTextParse(benchmark::State& AState) {
    const std::string bytes =
        ReadFileContents(GeneratedFile(static_cast<int32_t>(AState.range(0))));
    for (auto _ : AState) {
        const bool ok = TrustedTextParse(bytes);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            AState.SkipWithError("parse failed");
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * bytes.size()));
}

// Load of the whole file (read, decode, parse, apply), timed by hand; the reference parse of the
// same bytes runs in every iteration too. Counters: RefRatio is Load's throughput over the
// reference's (medians), ValidateFirstRatio the same for Load preceded by a check-only pass (the
// other way to keep invalid text from changing the document), PeakToFile the peak memory of a
// Load into a new document over the file's size.
void BM_Load(benchmark::State& AState) {
    const auto listeners = static_cast<int32_t>(AState.range(0));
    const std::string& path = GeneratedFile(listeners);
    const std::string bytes = ReadFileContents(path);
    TSyslogServerConfig document(path);
    std::vector<double> load, reference, check;
    for (auto _ : AState) {
        auto start = CpuClock::now();
        document.Load();
        load.push_back(Seconds(start));
        AState.SetIterationTime(load.back());
        start = CpuClock::now();
        benchmark::DoNotOptimize(ReferenceParse(bytes));
        reference.push_back(Seconds(start));
        start = CpuClock::now();
        benchmark::DoNotOptimize(TrustedTextParse(bytes));
        check.push_back(Seconds(start));
    }
    if (document.Listeners().Count() != listeners || document.Sinks().Count() != listeners)
        AState.SkipWithError("wrong number of records");
    AState.counters["RefMBps"] = static_cast<double>(bytes.size()) / Median(reference) / 1e6;
    AState.counters["LoadMBps"] = static_cast<double>(bytes.size()) / Median(load) / 1e6;
    AState.counters["RefRatio"] = Median(reference) / Median(load);
    AState.counters["ValidateFirstRatio"] = Median(reference) / (Median(load) + Median(check));
    {
        TSyslogServerConfig fresh(path);
        const PeakMemory peak;
        fresh.Load();
        AState.counters["PeakToFile"] = static_cast<double>(peak.Growth()) / FileSize(path);
    }
    AState.SetBytesProcessed(AState.iterations() * static_cast<int64_t>(bytes.size()));
}

// The part of Load after the file is read and decoded: parsing the text and applying it. The
// text is copied before each iteration, outside the time, since the reader may change it.
void BM_LoadDecodedText(benchmark::State& AState) {
    const auto listeners = static_cast<int32_t>(AState.range(0));
    const std::string& path = GeneratedFile(listeners);
    const std::string bytes = ReadFileContents(path);
    TSyslogServerConfig document(path);
    std::vector<double> load, reference;
    std::string text;
    for (auto _ : AState) {
        text = bytes;
        auto start = CpuClock::now();
        TConfigReader::Load(document, text);
        load.push_back(Seconds(start));
        AState.SetIterationTime(load.back());
        start = CpuClock::now();
        benchmark::DoNotOptimize(ReferenceParse(bytes));
        reference.push_back(Seconds(start));
    }
    if (document.Listeners().Count() != listeners || document.Sinks().Count() != listeners)
        AState.SkipWithError("wrong number of records");
    AState.counters["RefMBps"] = static_cast<double>(bytes.size()) / Median(reference) / 1e6;
    AState.counters["LoadMBps"] = static_cast<double>(bytes.size()) / Median(load) / 1e6;
    AState.counters["RefRatio"] = Median(reference) / Median(load);
    {
        // The decoded text itself (the file's size) plus all that reading it needs on top.
        TSyslogServerConfig fresh(path);
        text = bytes;
        const PeakMemory peak;
        TConfigReader::Load(fresh, text);
        AState.counters["PeakToFile"] =
            static_cast<double>(peak.Growth() + bytes.size()) / static_cast<double>(bytes.size());
    }
    AState.SetBytesProcessed(AState.iterations() * static_cast<int64_t>(bytes.size()));
}

// Save writes a new file, flushes it to disk and renames it over the old one. PeakToFile: the
// peak memory of one Save over the size of the file it writes.
void BM_Save(benchmark::State& AState) {
    const auto listeners = static_cast<int32_t>(AState.range(0));
    const std::string& source = GeneratedFile(listeners);
    TSyslogServerConfig document(source);
    document.Load();
    ConfigFile = Folder().File("saved.json");
    for (auto _ : AState)
        document.Save();
    const PeakMemory peak;
    document.Save();
    const double size = FileSize(ConfigFile);
    AState.counters["PeakToFile"] = static_cast<double>(peak.Growth()) / size;
    AState.SetBytesProcessed(AState.iterations() * static_cast<int64_t>(size));
}

// A small file of empty listeners, each of which is written out in full: the written file is
// some fifty times larger than the one read.
void BM_SaveOfEmptyListeners(benchmark::State& AState) {
    const std::string source = Folder().File("empty-listeners.json");
    {
        std::string text = "{\"listeners\":[{}";
        for (int64_t i = 1; i < AState.range(0); ++i)
            text += ",{}";
        text += "]}";
        std::ofstream(source, std::ios::binary) << text;
    }
    TSyslogServerConfig document(source);
    document.Load();
    ConfigFile = Folder().File("empty-listeners-saved.json");
    for (auto _ : AState)
        document.Save();
    const PeakMemory peak;
    document.Save();
    const double size = FileSize(ConfigFile);
    AState.counters["ReadMB"] = FileSize(source) / 1e6;
    AState.counters["WrittenMB"] = size / 1e6;
    AState.counters["PeakToFile"] = static_cast<double>(peak.Growth()) / size;
}

// Load into a new document and Save of the generated file; PeakToFile over the file's size.
void BM_LoadThenSave(benchmark::State& AState) {
    const std::string& source = GeneratedFile(static_cast<int32_t>(AState.range(0)));
    const std::string target = Folder().File("copy.json");
    const double size = FileSize(source);
    size_t peakGrowth = 0;
    for (auto _ : AState) {
        const PeakMemory peak;
        {
            TSyslogServerConfig document(source);
            document.Load();
            ConfigFile = target;
            document.Save();
        }
        peakGrowth = std::max(peakGrowth, peak.Growth());
    }
    AState.counters["PeakToFile"] = static_cast<double>(peakGrowth) / size;
    AState.counters["FileMB"] = size / 1e6;
    AState.SetBytesProcessed(AState.iterations() * static_cast<int64_t>(size));
}

BENCHMARK(BM_BareSaxParse)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrustedTextParse)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDecodedText)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOfEmptyListeners)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThenSave)->Arg(100000)->Unit(benchmark::kMillisecond);
// The largest file Load accepts is 256 MiB, so the growth from 100,000 listeners is measured at
// 600,000 (233 MB); a million (390 MB) is refused. Run it on purpose, alone, with
// --benchmark_filter=LoadThenSave/600000.
BENCHMARK(BM_LoadThenSave)->Arg(600000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
