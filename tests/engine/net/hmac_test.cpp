/*
 * Checks an HMAC-SHA256 routine that returns hex text, and a string comparison written for
 * constant-time use. The HMAC is held against published RFC 4231 vectors and a reference value for
 * empty input, then probed with zero bytes inside the key and the data. The comparison runs over a
 * table of pairs that differ in content, length or case, or only after a zero byte.
 */
#include "engine/net/hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::crypto::ConstantTimeEquals;
using engine::crypto::HmacSha256Hex;

std::string Bytes(unsigned char value, size_t count) { return std::string(count, static_cast<char>(value)); }

std::string Ascending(unsigned char first, unsigned char last) {
  std::string s;
  // The counter is wider than unsigned char, so a range ending at 0xff would still terminate. For
  // 0x01 to 0x19 the result is 25 bytes.
  for (unsigned v = first; v <= last; ++v) s.push_back(static_cast<char>(v));
  return s;
}

struct Rfc4231Case {
  const char* name;
  std::string key;
  std::string data;
  std::string expectedPrefix;  // case 5 of RFC 4231 publishes only the first 128 bits
};

TEST(Hmac, MatchesRfc4231TestCases) {
  const Rfc4231Case cases[] = {
      {"1", Bytes(0x0b, 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"2", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"3", Bytes(0xaa, 20), Bytes(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"4", Ascending(0x01, 0x19), Bytes(0xcd, 50),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"5", Bytes(0x0c, 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
      {"6", Bytes(0xaa, 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"7", Bytes(0xaa, 131),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
       "to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("RFC 4231 case ") + c.name);
    const std::string mac = HmacSha256Hex(c.key, c.data);
    // SHA-256 yields 32 bytes, written as two hex digits each.
    ASSERT_EQ(mac.size(), 64u);
    // Comparing only as many digits as the table holds lets the truncated case 5 (32 digits) share
    // this loop with the full 64-digit cases.
    EXPECT_EQ(mac.substr(0, c.expectedPrefix.size()), c.expectedPrefix);
    EXPECT_EQ(mac.find_first_not_of("0123456789abcdef"), std::string::npos) << mac;
  }
}

TEST(Hmac, EmptyKeyAndDataAndEmbeddedZeroBytes) {
  // Reference values from Python's hmac module.
  EXPECT_EQ(HmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  // The explicit length keeps all three bytes; built from the bare literal, the string would end
  // at the zero byte.
  const std::string withZero("a\0b", 3);
  EXPECT_NE(HmacSha256Hex("k", withZero), HmacSha256Hex("k", "a"));
  // HMAC pads short keys with zero bytes, so a key of "a" plus only zeros would match "a". The
  // trailing 'b' is what makes these two keys differ.
  EXPECT_NE(HmacSha256Hex(withZero, "x"), HmacSha256Hex("a", "x"));
}

TEST(ConstantTimeEquals, ComparesWholeContent) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"abc", "abc", true},
      {"abc", "abd", false},
      {"abc", "Abc", false},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"", "a", false},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
      {std::string("a\0b", 3), std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConstantTimeEquals(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

}  // namespace
