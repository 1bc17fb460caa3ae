// orvane-areadb: builds the default area database ("86.dat" and its record
// file) from the public mobile-prefix and area-code data.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "base/text.h"
#include "tools/areadb/default_area_database.h"
#include "tools/areadb/source_file.h"

namespace {

using orvane::areadb::AreaCode;
using orvane::areadb::AreaDatabaseFiles;
using orvane::areadb::MobilePrefixSource;

int Usage() {
  std::cerr << "usage: orvane-areadb --mobile FILE[.gz] --codes FILE --out DIR [--records NAME]\n"
               "  writes DIR/86.dat and DIR/NAME (default 86.bin), the record file it names\n";
  return 2;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Written beside the target and renamed, so that a build never sees half a file.
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path mobilePath, codesPath, outDir;
  std::string recordName = "86.bin";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--mobile") {
      mobilePath = argv[++i];
    } else if (arg == "--codes") {
      codesPath = argv[++i];
    } else if (arg == "--out") {
      outDir = argv[++i];
    } else if (arg == "--records") {
      recordName = argv[++i];
    } else {
      return Usage();
    }
  }
  if (mobilePath.empty() || codesPath.empty() || outDir.empty()) return Usage();

  const auto mobileText = orvane::areadb::ReadSourceFile(mobilePath);
  const auto codesText = orvane::areadb::ReadSourceFile(codesPath);
  if (!mobileText || !codesText) {
    std::cerr << "orvane-areadb: cannot read " << (mobileText ? codesPath : mobilePath) << '\n';
    return 1;
  }
  std::string error;
  MobilePrefixSource mobile;
  if (!orvane::areadb::ParseMobilePrefixes(*mobileText, &mobile, &error)) {
    std::cerr << "orvane-areadb: " << mobilePath.string() << ": " << error << '\n';
    return 1;
  }
  std::vector<AreaCode> codes;
  if (!orvane::areadb::ParseAreaCodes(*codesText, &codes, &error)) {
    std::cerr << "orvane-areadb: " << codesPath.string() << ": " << error << '\n';
    return 1;
  }
  AreaDatabaseFiles files;
  if (!orvane::areadb::BuildAreaDatabase(mobile, codes, orvane::ToU16(recordName), &files,
                                         &error)) {
    std::cerr << "orvane-areadb: " << error << '\n';
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!WriteFile(outDir / "86.dat", files.main) || !WriteFile(outDir / recordName, files.records)) {
    std::cerr << "orvane-areadb: cannot write into " << outDir.string() << '\n';
    return 1;
  }
  std::cout << "orvane-areadb: " << mobile.prefixes.size() << " mobile prefixes, " << codes.size()
            << " area codes\n";
  return 0;
}
