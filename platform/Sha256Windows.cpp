/*
 * Computes a SHA-256 digest through the Windows CNG (bcrypt) API. The constructor opens a SHA-256
 * algorithm provider and creates one hash object on it, Update feeds bytes to that object, and
 * Final finishes it into a 32-byte array. Both handles live in a TState owned through FState,
 * whose destructor releases whichever of them was opened. Any failing call raises the same
 * Exception.
 */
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

} // namespace

// An open algorithm provider and a hash object of it, closed in reverse order.
struct TSha256::TState {
    BCRYPT_ALG_HANDLE Algorithm = nullptr;
    BCRYPT_HASH_HANDLE Hash = nullptr;

    ~TState() {
        if (Hash != nullptr)
            ::BCryptDestroyHash(Hash);
        if (Algorithm != nullptr)
            ::BCryptCloseAlgorithmProvider(Algorithm, 0);
    }
};

TSha256::TSha256() : FState(std::make_unique<TState>()) {
    // If the provider opens but the hash cannot be created, the throw still destroys the already
    // built FState, and its TState closes the provider.
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&FState->Algorithm, BCRYPT_SHA256_ALGORITHM,
                                                      nullptr, 0)) ||
        !BCRYPT_SUCCESS(
            ::BCryptCreateHash(FState->Algorithm, &FState->Hash, nullptr, 0, nullptr, 0, 0)))
        RaiseDigestError();
}

TSha256::~TSha256() = default;

void TSha256::Update(std::string_view ABytes) {
    // The call takes at most 4 GiB at a time.
    constexpr size_t kMostAtOnce = std::numeric_limits<ULONG>::max();
    // BCryptHashData takes a ULONG length, so longer input goes in pieces of at most that size; an
    // empty view makes no call at all.
    for (size_t offset = 0; offset < ABytes.size(); offset += kMostAtOnce) {
        const size_t count = std::min(kMostAtOnce, ABytes.size() - offset);
        // The API's input parameter is a non-const PUCHAR, hence the const_cast.
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(ABytes.data() + offset));
        if (!BCRYPT_SUCCESS(::BCryptHashData(FState->Hash, bytes, static_cast<ULONG>(count), 0)))
            RaiseDigestError();
    }
}

std::array<uint8_t, 32> TSha256::Final() {
    std::array<uint8_t, 32> digest{};
    // The hash object was created without the reusable flag, so after BCryptFinishHash it takes no
    // more data: Final comes once, after the last Update.
    if (!BCRYPT_SUCCESS(::BCryptFinishHash(FState->Hash, digest.data(), digest.size(), 0)))
        RaiseDigestError();
    return digest;
}
