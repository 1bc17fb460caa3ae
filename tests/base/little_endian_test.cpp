/*
 * Checks that the little-endian helpers read and write unsigned 16- and 32-bit values with the
 * lowest byte at the lowest address, including a read starting one byte in, and that a written
 * value reads back unchanged.
 */
#include "base/little_endian.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(LittleEndian, TheLowByteComesFirst) {
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFF};
  EXPECT_EQ(ReadLe16(bytes), 0x5678u);
  EXPECT_EQ(ReadLe32(bytes), 0x12345678u);
  EXPECT_EQ(ReadLe32(bytes + 1), 0xFF123456u);  // the top byte is not sign-extended
}

TEST(LittleEndian, WritesReadBack) {
  uint8_t bytes[4] = {};
  WriteLe32(bytes, 0xFDDA0102u);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[3], 0xFD);
  EXPECT_EQ(ReadLe32(bytes), 0xFDDA0102u);
  WriteLe16(bytes, 0xFEFF);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(ReadLe16(bytes), 0xFEFFu);
}

}  // namespace
}  // namespace orvane
