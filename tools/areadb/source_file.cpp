#include "tools/areadb/source_file.h"

#include <zlib.h>

namespace orvane::areadb {

std::optional<std::string> ReadSourceFile(const std::filesystem::path& path) {
  // gzread passes a file that is not gzip-compressed through unchanged.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text;
  char chunk[64 * 1024];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<size_t>(got));
  const bool failed = got < 0;
  gzclose(file);
  if (failed) return std::nullopt;
  return text;
}

}  // namespace orvane::areadb
