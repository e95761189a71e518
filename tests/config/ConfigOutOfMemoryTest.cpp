// Load when memory runs out at any allocation: an error that names the file, never a bare
// std::bad_alloc. This program replaces operator new so that one chosen allocation fails.

#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// The replaced operator delete frees with free() what the replaced operator new took with
// malloc(); GCC cannot see that the two belong together once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// 0: no allocation fails; otherwise the number of allocations left until the one that fails.
size_t gFailIn = 0;
size_t gAllocations = 0;

} // namespace

void* operator new(size_t ASize) {
    ++gAllocations;
    if (gFailIn > 0 && --gFailIn == 0)
        throw std::bad_alloc();
    void* memory = std::malloc(ASize == 0 ? 1 : ASize);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void operator delete(void* AMemory) noexcept {
    std::free(AMemory);
}

void operator delete(void* AMemory, size_t) noexcept {
    std::free(AMemory);
}

namespace {

std::string Saved(const TSyslogServerConfig& ADocument) {
    std::ostringstream text;
    ADocument.SaveToStream(text);
    return text.str();
}

TEST(ConfigLoadOutOfMemory, EveryFailedAllocationIsAnErrorNamingTheFile) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    WriteFileBytes(path, R"({"logLevel": 3, "extra": [1, {"a": "b"}],
        "listeners": [{"nic": "10.0.0.1", "udpPort": 1}, {"nic": "a long interface name here"}],
        "sinks": [{"sinkType": "fs", "name": "files", "directory": "/var/log/somewhere/deep"},
                  {"sinkType": "es", "name": "search", "unknown": 1e400}]})");
    TSyslogServerConfig document(path);
    const size_t before = gAllocations;
    document.Load();
    const size_t allocations = gAllocations - before;
    ASSERT_GT(allocations, 10u);
    const std::string normal = Saved(document);
    const std::vector<std::string> normalUnknown = document.UnknownKeys();
    const std::string expected = "Config File " + path +
                                 " cannot be loaded: out of memory; close other programs and try "
                                 "again";
    size_t failures = 0;
    for (size_t failing = 1; failing <= allocations; ++failing) {
        gFailIn = failing;
        try {
            document.Load();
            // A failure that was handled inside, and did not raise, must have changed nothing
            // of what was read.
            gFailIn = 0;
            EXPECT_EQ(Saved(document), normal) << failing;
            EXPECT_EQ(document.UnknownKeys(), normalUnknown) << failing;
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << failing;
            ++failures;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "allocation " << failing << ": " << error.what();
        }
        gFailIn = 0;
    }
    EXPECT_GT(failures, allocations / 2);
    // Memory back, the file loads as before.
    document.Load();
    EXPECT_EQ(document.Listeners().Count(), 2);
    EXPECT_EQ(document.Sinks().Count(), 2);
    EXPECT_EQ(document.LogLevel(), 3);
}

// Save when memory runs out at any allocation: an error that names the file, and the file is
// whole, either the old one or the new one.
TEST(ConfigSaveOutOfMemory, EveryFailedAllocationIsAnErrorNamingTheFile) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    const std::string old = R"({"logLevel": 3, "listeners": [{"nic": "10.0.0.1", "udpPort": 1}],
        "sinks": [{"sinkType": "fs", "name": "files", "directory": "/var/log/x"}]})";
    const std::string expected = "Config File " + path +
                                 " cannot be saved: out of memory; close other programs and save "
                                 "again";
    auto loadOld = [&](TSyslogServerConfig& ADocument) {
        WriteFileBytes(path, old);
        ADocument.Load();
        ADocument.SetLogLevel(2);
    };
    TSyslogServerConfig document(path);
    loadOld(document);
    const size_t before = gAllocations;
    document.Save();
    const size_t allocations = gAllocations - before;
    const std::string saved = ReadFileBytes(path);
    ASSERT_GT(allocations, 3u);
    size_t failures = 0;
    for (size_t failing = 1; failing <= allocations; ++failing) {
        loadOld(document);
        gFailIn = failing;
        try {
            document.Save();
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << failing;
            ++failures;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "allocation " << failing << ": " << error.what();
        }
        gFailIn = 0;
        const std::string now = ReadFileBytes(path);
        EXPECT_TRUE(now == old || now == saved) << failing << ": " << now;
    }
    EXPECT_GT(failures, 0u);
}

} // namespace
