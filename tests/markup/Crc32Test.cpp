// The archive's checksum: the folded computation must give zlib's value for every length,
// alignment and split of a run, since a wrong checksum refuses a sound skin.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/markup/Crc32.h"

namespace {

using SkinUI::Crc32;
using SkinUI::Crc32By;
using SkinUI::Crc32Method;

// Every method this processor has (the table always; the folded ones where it can).
std::vector<Crc32Method> Methods() {
  std::vector<Crc32Method> methods;
  for (Crc32Method m : {Crc32Method::kTable, Crc32Method::kFolded, Crc32Method::kFolded256,
                        Crc32Method::kFoldedWide}) {
    if (SkinUI::Crc32Supports(m)) methods.push_back(m);
  }
  return methods;
}

std::vector<unsigned char> RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> bytes(count);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

uint32_t Zlib(uint32_t crc, const unsigned char* p, size_t n) {
  return static_cast<uint32_t>(crc32_z(crc, p, n));
}

TEST(Crc32, KnownValue) {
  const char text[] = "123456789";
  EXPECT_EQ(0xCBF43926u, Crc32(0, text, 9));
  EXPECT_EQ(0u, Crc32(0, text, 0));
}

// Lengths around every boundary of the folding (256-, 128-, 64- and 32-byte blocks, 16-byte
// lanes) at each alignment, from a zero start and from a running value, by every method.
TEST(Crc32, EqualsZlibForEveryLengthAndAlignment) {
  const std::vector<unsigned char> bytes = RandomBytes(70000, 7);
  const size_t lengths[] = {0,   1,   15,  16,  17,  63,  64,  65,  79,   80,    127,  128,
                            129, 191, 192, 255, 256, 257, 287, 288, 289, 319,  320,   383,
                            384, 385, 415, 416, 511, 512, 513, 575, 1000, 4099, 65536, 69990};
  for (Crc32Method method : Methods()) {
    for (size_t offset = 0; offset < 8; ++offset) {
      for (size_t length : lengths) {
        const unsigned char* p = bytes.data() + offset;
        EXPECT_EQ(Zlib(0, p, length), Crc32By(method, 0, p, length))
            << length << " at " << offset << " by method " << static_cast<int>(method);
        EXPECT_EQ(Zlib(0x12345678u, p, length), Crc32By(method, 0x12345678u, p, length))
            << length << " at " << offset << " from a running value by method "
            << static_cast<int>(method);
      }
    }
  }
  EXPECT_EQ(Zlib(0, bytes.data(), bytes.size()), Crc32(0, bytes.data(), bytes.size()));
}

TEST(Crc32, PiecesGiveTheWholesValue) {
  const std::vector<unsigned char> bytes = RandomBytes(5000, 11);
  const uint32_t whole = Zlib(0, bytes.data(), bytes.size());
  for (size_t split : {size_t{1}, size_t{63}, size_t{64}, size_t{100}, size_t{4096}}) {
    const uint32_t first = Crc32(0, bytes.data(), split);
    EXPECT_EQ(whole, Crc32(first, bytes.data() + split, bytes.size() - split)) << split;
  }
}

TEST(Crc32, ZeroesAndOnes) {
  for (unsigned char fill : {0x00, 0xFF}) {
    const std::vector<unsigned char> bytes(1024, fill);
    EXPECT_EQ(Zlib(0, bytes.data(), bytes.size()), Crc32(0, bytes.data(), bytes.size()));
  }
}

}  // namespace
