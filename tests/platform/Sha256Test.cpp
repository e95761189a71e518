/*
 * Checks Sha256Hex against fixed pairs of input and hex digest, checks that zero bytes and bytes
 * above 0x7F change the digest, and checks that the streaming TSha256 gives the same digest as the
 * one-shot Sha256. TSha256 is used by constructing it, calling Update any number of times (empty
 * pieces included), then calling Final.
 */
#include "platform/Sha256.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Input is a std::string so that it can hold counted runs such as a million 'a's; Digest is
// lowercase hex, so Sha256Hex must print lowercase to match.
struct Sha256Case {
    std::string Input;
    const char* Digest;
};

class Sha256KnownAnswers : public testing::TestWithParam<Sha256Case> {};

TEST_P(Sha256KnownAnswers, MatchesPublishedDigest) {
    EXPECT_EQ(Sha256Hex(GetParam().Input), GetParam().Digest);
}

// Published test vectors, and lengths around the block and padding boundaries (55, 56, 64 bytes).
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256KnownAnswers,
    testing::Values(
        Sha256Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Sha256Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Sha256Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Sha256Case{
            "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
            "klmnopqrlmnopqrsmnopqrstnopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        Sha256Case{std::string(55, 'a'),
                   "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        Sha256Case{std::string(56, 'a'),
                   "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        Sha256Case{std::string(64, 'a'),
                   "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        Sha256Case{std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

TEST(Sha256, BytesOfEveryValueCount) {
    // A zero byte and bytes above 0x7F are data like any other.
    EXPECT_NE(Sha256Hex(std::string("a\0b", 3)), Sha256Hex("ab"));
    // The two bytes differ only in the high bit, so the digest must use all eight bits of each
    // char.
    EXPECT_NE(Sha256Hex("\xFF"), Sha256Hex("\x7F"));
}

// Pieces of any size, empty ones too, give the digest of the bytes they make up together.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string bytes;
    // Because 7 is odd, i * 7 % 256 visits all 256 byte values (for example, i = 37 gives 259 %
    // 256 = 3), and 3000 bytes span several 64-byte blocks.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    // The sizes put piece ends before, on and just past the 64-byte block edge. 3000 is not a
    // multiple of 55, 64 or 65, so the last piece is short, because substr clamps it.
    for (const size_t pieceSize : {size_t{1}, size_t{55}, size_t{64}, size_t{65}, size_t{1000}}) {
        TSha256 digest;
        // An empty Update before any data must leave the state as it was.
        digest.Update({});
        for (size_t offset = 0; offset < bytes.size(); offset += pieceSize)
            digest.Update(std::string_view(bytes).substr(offset, pieceSize));
        EXPECT_EQ(digest.Final(), Sha256(bytes)) << pieceSize;
    }
    // Final with no Update must give the digest of no bytes.
    EXPECT_EQ(TSha256().Final(), Sha256(""));
}

} // namespace
