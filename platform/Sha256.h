#pragma once

// The SHA-256 digest of a byte string. The program uses it where a short name of fixed length
// must stand for a text of any length and content (a settings file named after a form name), and
// to tell whether a file still holds the bytes that were read from it. The digest comes from the
// system's cryptographic library (OpenSSL's libcrypto; Windows' CNG), which uses the processor's
// SHA instructions where it has them: a whole configuration file is hashed at every Load and Save.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Raises Exception when the library cannot compute it (it could not allocate its state).
std::array<uint8_t, 32> Sha256(std::string_view ABytes);

// The digest of bytes given piece by piece, so that a file can be hashed as it is read without
// being held whole in memory. Raises Exception as Sha256 does.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(std::string_view ABytes);
    // The digest of everything given so far; the object is of no further use.
    std::array<uint8_t, 32> Final();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view ABytes);
