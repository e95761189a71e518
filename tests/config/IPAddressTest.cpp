/*
 * Tests how ParseIPAddress turns text into a family and network-order bytes, and the overlap,
 * loopback and unspecified checks made on the parsed value. Only exact dotted-quad IPv4 and
 * standard IPv6 text with an optional scope suffix is accepted. Spaces, names, leading zeros and
 * out-of-range parts are refused. An IPv4-mapped IPv6 address behaves as its IPv4 address in
 * Unmapped, AddressesOverlap, IsLoopback and IsUnspecified.
 */
#include "config/IPAddress.h"

#include <gtest/gtest.h>

namespace {

// Family is compared only for rows that parse and are expected to, so in invalid rows it carries
// no meaning.
struct TParseCase {
    const char* Text;
    bool Valid;
    TIPFamily Family;
};

TEST(IPAddressTest, ReadsWhatTheCollectorCanBindAndNothingElse) {
    const TParseCase cases[] = {
        {"10.0.0.9", true, TIPFamily::IPv4},
        {"0.0.0.0", true, TIPFamily::IPv4},
        {"255.255.255.255", true, TIPFamily::IPv4},
        {"::", true, TIPFamily::IPv6},
        {"::1", true, TIPFamily::IPv6},
        {"fe80::1%eth0", true, TIPFamily::IPv6},
        {"2001:db8:0:0:0:0:0:1", true, TIPFamily::IPv6},
        {"2001:DB8::", true, TIPFamily::IPv6},
        {"::ffff:10.0.0.9", true, TIPFamily::IPv6},
        {"", false, TIPFamily::IPv4},
        {"localhost", false, TIPFamily::IPv4},
        {"10.0.0", false, TIPFamily::IPv4},
        {"10.0.0.9.1", false, TIPFamily::IPv4},
        {"256.0.0.1", false, TIPFamily::IPv4},
        {"010.0.0.1", false, TIPFamily::IPv4}, // octal in some readers, decimal in others
        {" 10.0.0.1", false, TIPFamily::IPv4},
        {"10.0.0.1 ", false, TIPFamily::IPv4},
        {"1:2:3:4:5:6:7:8:9", false, TIPFamily::IPv6},
        {"1::2::3", false, TIPFamily::IPv6},
        {"12345::", false, TIPFamily::IPv6},
        {"fe80::1%", false, TIPFamily::IPv6},
        {"::ffff:10.0.0.256", false, TIPFamily::IPv6},
        {":1", false, TIPFamily::IPv6},
    };
    for (const TParseCase& c : cases) {
        const auto address = ParseIPAddress(c.Text);
        EXPECT_EQ(address.has_value(), c.Valid) << c.Text;
        // Both conditions are needed: a wrong parse result is already reported above, and
        // dereferencing a failed parse would be undefined.
        if (address && c.Valid) {
            EXPECT_EQ(address->Family, c.Family) << c.Text;
        }
    }
}

TEST(IPAddressTest, ReadsTheBytesInNetworkOrder) {
    EXPECT_EQ(*ParseIPAddress("10.1.2.3"), TIPAddress::IPv4(10, 1, 2, 3));
    // The :: gap stands for the zero groups between db8 and 8, so the last two groups fill the
    // final four bytes, each high byte first.
    const TIPAddress v6 = *ParseIPAddress("2001:db8::8:1");
    const std::array<uint8_t, 16> bytes{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 1};
    EXPECT_EQ(v6.Bytes, bytes);
    EXPECT_EQ(ParseIPAddress("::ffff:10.0.0.9")->Unmapped(), TIPAddress::IPv4(10, 0, 0, 9));
}

// The unspecified address of a family overlaps every address of that family but none of the other.
// A mapped address counts as IPv4, and a scope suffix does not keep two equal addresses apart.
TEST(IPAddressTest, OverlapFollowsTheUnspecifiedAddressOfEachFamily) {
    struct TCase {
        const char* A;
        const char* B;
        bool Overlap;
    };
    const TCase cases[] = {
        {"10.0.0.9", "10.0.0.9", true},
        {"10.0.0.9", "10.0.0.8", false},
        {"0.0.0.0", "10.0.0.9", true},
        {"10.0.0.9", "0.0.0.0", true},
        {"::", "2001:db8::1", true},
        {"::", "10.0.0.9", false},
        {"0.0.0.0", "::1", false},
        {"::ffff:10.0.0.9", "10.0.0.9", true},
        {"::ffff:10.0.0.9", "0.0.0.0", true},
        {"fe80::1%eth0", "fe80::1", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(AddressesOverlap(*ParseIPAddress(c.A), *ParseIPAddress(c.B)), c.Overlap)
            << c.A << " / " << c.B;
}

TEST(IPAddressTest, KnowsLoopbackAndUnspecified) {
    EXPECT_TRUE(ParseIPAddress("127.0.0.1")->IsLoopback());
    EXPECT_TRUE(ParseIPAddress("127.9.9.9")->IsLoopback());
    EXPECT_TRUE(ParseIPAddress("::1")->IsLoopback());
    EXPECT_TRUE(ParseIPAddress("::ffff:127.0.0.1")->IsLoopback());
    EXPECT_FALSE(ParseIPAddress("10.0.0.1")->IsLoopback());
    EXPECT_FALSE(ParseIPAddress("::")->IsLoopback());
    EXPECT_TRUE(ParseIPAddress("::")->IsUnspecified());
    EXPECT_TRUE(ParseIPAddress("0.0.0.0")->IsUnspecified());
    EXPECT_TRUE(ParseIPAddress("::ffff:0.0.0.0")->IsUnspecified());
    EXPECT_FALSE(ParseIPAddress("::ffff:0.0.0.1")->IsUnspecified());
    EXPECT_FALSE(ParseIPAddress("::1")->IsUnspecified());
}

} // namespace
