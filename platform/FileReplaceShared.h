#pragma once

// What the replacement of a file (WriteFileAtomically) does the same way on every system: the
// names of its temporary files, the comparison with the version expected, and the refusal when
// another program changed the file.

#include "platform/FileIO.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Temporary files are hidden names beside the file, on the same file system, so that the
// rename that puts one in place is atomic: ".<name>.tmp-" and TemporarySuffixLength letters or
// digits.
inline constexpr size_t TemporarySuffixLength = 8;

template <typename Char>
std::basic_string<Char> TemporaryPrefix(const std::basic_string<Char>& AName) {
    std::basic_string<Char> prefix(1, Char('.'));
    prefix += AName;
    for (const char c : std::string_view(".tmp-"))
        prefix += Char(c);
    return prefix;
}

// A new random suffix of lower-case letters and digits.
std::string RandomTemporarySuffix();

// Whether the file now at the name is still AExpected. ANow is its identity without its bytes'
// hash (ignored when AExists is false); ADigest hashes its bytes, only called when everything but
// the bytes agrees.
bool IsExpectedVersion(bool AExists, TFileIdentity ANow, const TFileIdentity& AExpected,
                       const std::function<std::array<uint8_t, 32>()>& ADigest);

// Raises the EFileChangedError of a file that is not the version expected: AExpectedFile, whether
// one was expected to exist, and AFileNow, whether one does.
[[noreturn]] void RaiseChanged(const std::string& APath, bool AExpectedFile, bool AFileNow);
