// Bytes as hexadecimal text and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Lower-case hex digits, two per byte.
std::string ToHex(const uint8_t* data, size_t size);
// Decodes lower- or upper-case hex; false on any other character or odd length.
bool FromHex(std::string_view hex, std::vector<uint8_t>* out);

}  // namespace orvane
