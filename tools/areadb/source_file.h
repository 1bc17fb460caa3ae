// Reads a source file of the data tools, plain or gzip-compressed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::areadb {

// The file's bytes, uncompressed when it is a gzip file; nullopt when it
// cannot be read or its compressed data is damaged.
std::optional<std::string> ReadSourceFile(const std::filesystem::path& path);

}  // namespace orvane::areadb
