/*
 * Backs TSha256 with an OpenSSL EVP context owned by its state and freed with it; construction
 * sets it to SHA-256, Update feeds bytes, Final writes the 32-byte digest, and any failed call
 * raises Exception.
 */
#include "platform/Errors.h"
#include "platform/Sha256.h"

#include <openssl/evp.h>

namespace {

[[noreturn]] void RaiseDigestError() {
    throw Exception("The SHA-256 digest could not be computed");
}

} // namespace

struct TSha256::TState {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> Context{::EVP_MD_CTX_new(),
                                                               &::EVP_MD_CTX_free};
};

TSha256::TSha256() : FState(std::make_unique<TState>()) {
    if (!FState->Context ||
        ::EVP_DigestInit_ex(FState->Context.get(), ::EVP_sha256(), nullptr) != 1)
        RaiseDigestError();
}

TSha256::~TSha256() = default;

void TSha256::Update(std::string_view ABytes) {
    if (::EVP_DigestUpdate(FState->Context.get(), ABytes.data(), ABytes.size()) != 1)
        RaiseDigestError();
}

std::array<uint8_t, 32> TSha256::Final() {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    // A length other than 32 also counts as failure, so no partly filled digest is returned.
    if (::EVP_DigestFinal_ex(FState->Context.get(), digest.data(), &length) != 1 ||
        length != digest.size())
        RaiseDigestError();
    return digest;
}
