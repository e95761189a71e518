#include "platform/Errors.h"
#include "platform/Sha256.h"

#include <windows.h>

#include <algorithm>
#include <bcrypt.h>
#include <limits>

namespace {

[[noreturn]] void RaiseDigestError() {
    throw Exception("The SHA-256 digest could not be computed");
}

// An open algorithm provider and a hash object of it, closed in reverse order.
class THash {
public:
    THash() {
        if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&FAlgorithm, BCRYPT_SHA256_ALGORITHM,
                                                          nullptr, 0)))
            RaiseDigestError();
        if (!BCRYPT_SUCCESS(::BCryptCreateHash(FAlgorithm, &FHash, nullptr, 0, nullptr, 0, 0))) {
            ::BCryptCloseAlgorithmProvider(FAlgorithm, 0);
            RaiseDigestError();
        }
    }
    ~THash() {
        ::BCryptDestroyHash(FHash);
        ::BCryptCloseAlgorithmProvider(FAlgorithm, 0);
    }
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;
    BCRYPT_HASH_HANDLE Get() const noexcept { return FHash; }

private:
    BCRYPT_ALG_HANDLE FAlgorithm = nullptr;
    BCRYPT_HASH_HANDLE FHash = nullptr;
};

} // namespace

std::array<uint8_t, 32> Sha256(std::string_view ABytes) {
    const THash hash;
    // The call takes at most 4 GiB at a time.
    constexpr size_t kMostAtOnce = std::numeric_limits<ULONG>::max();
    for (size_t offset = 0; offset < ABytes.size(); offset += kMostAtOnce) {
        const size_t count = std::min(kMostAtOnce, ABytes.size() - offset);
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(ABytes.data() + offset));
        if (!BCRYPT_SUCCESS(::BCryptHashData(hash.Get(), bytes, static_cast<ULONG>(count), 0)))
            RaiseDigestError();
    }
    std::array<uint8_t, 32> digest{};
    if (!BCRYPT_SUCCESS(::BCryptFinishHash(hash.Get(), digest.data(), digest.size(), 0)))
        RaiseDigestError();
    return digest;
}
