/*
 * Gives the random suffixes of temporary and backup names, decides whether the file at a name is
 * still the expected version, and raises the error for a file that another program changed.
 */
#include "platform/FileReplaceShared.h"

#include "platform/Errors.h"
#include "platform/Format.h"

#include <random>

std::string RandomTemporarySuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix += kChars[generator() % (sizeof kChars - 1)];
    return suffix;
}

bool IsExpectedVersion(bool AExists, TFileIdentity ANow, const TFileIdentity& AExpected,
                       const std::function<std::array<uint8_t, 32>()>& ADigest) {
    // When either side is missing, the versions agree only if both are missing.
    if (!AExists || !AExpected.Exists)
        return AExists == AExpected.Exists;
    // The expected hash is copied in so that everything but the bytes is compared first, and the
    // digest is computed only when that agrees.
    ANow.Sha256 = AExpected.Sha256;
    if (ANow != AExpected)
        return false;
    ANow.Sha256 = ADigest();
    return ANow == AExpected;
}

void RaiseChanged(const std::string& APath, bool AExpectedFile, bool AFileNow) {
    const char* what = !AFileNow        ? "removed the file after it was read"
                       : !AExpectedFile ? "created the file after none was found"
                                        : "changed the file after it was read";
    throw EFileChangedError(Format("Cannot write file \"%s\": another program %s; nothing was "
                                   "written, so that its change is not lost",
                                   {APath, what}));
}
