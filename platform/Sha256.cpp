/*
 * Hashes the whole string in one TSha256 pass and spells the digest in hexadecimal.
 */
#include "platform/Sha256.h"

std::array<uint8_t, 32> Sha256(std::string_view ABytes) {
    TSha256 digest;
    digest.Update(ABytes);
    return digest.Final();
}

std::string Sha256Hex(std::string_view ABytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (const uint8_t byte : Sha256(ABytes)) {
        // High nibble first: 0xA5 gives "a5".
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}
