#include "platform/Errors.h"
#include "platform/Sha256.h"

#include <openssl/evp.h>

std::array<uint8_t, 32> Sha256(std::string_view ABytes) {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    if (::EVP_Digest(ABytes.data(), ABytes.size(), digest.data(), &length, ::EVP_sha256(),
                     nullptr) != 1 ||
        length != digest.size())
        throw Exception("The SHA-256 digest could not be computed");
    return digest;
}
