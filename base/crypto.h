// SHA-256, HMAC-SHA-256 and PBKDF2, for secrets the program keeps and for
// checking downloaded files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Update(const void* data, size_t size);
  Sha256Digest Finish();

 private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t length_ = 0;
};

Sha256Digest Sha256Of(const void* data, size_t size);
Sha256Digest HmacSha256(const void* key, size_t keySize, const void* data, size_t size);
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length);

// Bytes from the operating system's random source.
std::vector<uint8_t> RandomBytes(size_t count);

std::string ToHex(const uint8_t* data, size_t size);
// Decodes lower- or upper-case hex; false on any other character or odd length.
bool FromHex(std::string_view hex, std::vector<uint8_t>* out);
// Compares without an early exit, so the time taken tells nothing of the content.
bool ConstantTimeEquals(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace orvane
