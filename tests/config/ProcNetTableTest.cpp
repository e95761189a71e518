/*
 * Tests ParseProcNetTable on text built in the layout of the kernel's socket tables: a heading,
 * then one line per socket with its local address and port in hexadecimal and its state. For TCP
 * only listening rows are kept, and for UDP every row. Lines it cannot read are passed over
 * instead of failing the parse.
 */
#include "config/ProcNetTable.h"

#include <bit>
#include <gtest/gtest.h>

namespace {

// The kernel writes each 32-bit word of an address in the machine's byte order.
std::string Word(uint8_t A, uint8_t B, uint8_t C, uint8_t D) {
    char text[9];
    // On a little-endian machine Word(127, 0, 0, 1) packs 1 in the top byte and 127 in the bottom
    // one, giving 0x0100007F.
    const uint32_t value = std::endian::native == std::endian::little
                               ? (uint32_t{D} << 24 | uint32_t{C} << 16 | uint32_t{B} << 8 | A)
                               : (uint32_t{A} << 24 | uint32_t{B} << 16 | uint32_t{C} << 8 | D);
    // Eight uppercase hexadecimal digits, zero-padded; the ninth char holds the terminator.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

constexpr char kHeading[] = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                            "retrnsmt   uid  timeout inode\n";

std::string Row(const std::string& ALocal, const char* AState) {
    return "   0: " + ALocal + " 00000000:0000 " + AState +
           " 00000000:00000000 00:00000000 00000000     0        0 1191 1 0 100 0 0 10 0\n";
}

// State 0A rows are kept in their order and the established 01 row is dropped. Ports 0202 and 1F90
// read as 514 and 8080.
TEST(ProcNetTableTest, TcpCountsListeningSocketsOnly) {
    const std::string text = kHeading + Row(Word(127, 0, 0, 1) + ":0202", "0A") +
                             Row(Word(10, 0, 0, 9) + ":D431", "01") + // established
                             Row(Word(0, 0, 0, 0) + ":1F90", "0A");
    const auto held = ParseProcNetTable(text, TTransport::TCP, false);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].Address, TIPAddress::IPv4(127, 0, 0, 1));
    EXPECT_EQ(held[0].Port, 514);
    EXPECT_EQ(held[0].Transport, TTransport::TCP);
    EXPECT_EQ(held[1].Address, TIPAddress::IPv4(0, 0, 0, 0));
    EXPECT_EQ(held[1].Port, 8080);
}

TEST(ProcNetTableTest, UdpCountsEveryBoundSocket) {
    const std::string text =
        kHeading + Row(Word(10, 0, 0, 9) + ":0202", "07") + Row(Word(10, 0, 0, 9) + ":0203", "01");
    const auto held = ParseProcNetTable(text, TTransport::UDP, false);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].Port, 515);
    EXPECT_EQ(held[1].Transport, TTransport::UDP);
}

// With the IPv6 flag the address is four words, each in native order like an IPv4 one, giving the
// bytes of 2001:db8::1.
TEST(ProcNetTableTest, ReadsIPv6AddressesWordByWord) {
    const std::string local = Word(0x20, 0x01, 0x0d, 0xb8) + Word(0, 0, 0, 0) + Word(0, 0, 0, 0) +
                              Word(0, 0, 0, 1) + ":0202";
    const auto held = ParseProcNetTable(kHeading + Row(local, "0A"), TTransport::TCP, true);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].Address, *ParseIPAddress("2001:db8::1"));
}

// Each bad line yields no entry rather than an error. Hexadecimal 10000 is 65536, which needs
// seventeen bits, one more than a port has.
TEST(ProcNetTableTest, PassesOverLinesItCannotRead) {
    const std::string cases[] = {
        "",
        kHeading,
        Row("0100007F", "0A"),                     // no port
        Row("0100007G:0202", "0A"),                // not hexadecimal
        Row("00007F:0202", "0A"),                  // address too short for IPv4
        Row(Word(127, 0, 0, 1) + ":10000", "0A"),  // port beyond 16 bits
        "   0: " + Word(127, 0, 0, 1) + ":0202\n", // truncated line
    };
    for (const std::string& text : cases)
        EXPECT_TRUE(ParseProcNetTable(text, TTransport::TCP, false).empty()) << text;
}

} // namespace
