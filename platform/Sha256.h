#pragma once

// The SHA-256 digest of a byte string. The program uses it where a short name of fixed length
// must stand for a text of any length and content (a settings file named after a form name), and
// to tell whether a file still holds the bytes that were read from it. The digest comes from the
// system's cryptographic library (OpenSSL's libcrypto; Windows' CNG), which uses the processor's
// SHA instructions where it has them: a whole configuration file is hashed at every Load and Save.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Raises Exception when the library cannot compute it (it could not allocate its state).
std::array<uint8_t, 32> Sha256(std::string_view ABytes);

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view ABytes);
