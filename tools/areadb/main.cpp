// orvane-areadb: builds the default area databases, Chinese ("86.dat" with
// "86.bin") and English ("86en.dat" with "86en.bin"), from the public data.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "base/text.h"
#include "tools/areadb/area_sources.h"
#include "tools/areadb/default_area_database.h"

namespace {

using orvane::areadb::AreaDatabaseFiles;
using orvane::areadb::DatabaseContent;

// Prints the usage to standard error and returns 2, the exit status main gives for any argument
// list it cannot use.
int Usage() {
  std::cerr
      << "usage: orvane-areadb --sources DIR --out DIR\n"
         "  reads the public data in the sources folder (resources/data/area) and writes\n"
         "  DIR/86.dat with DIR/86.bin (Chinese) and DIR/86en.dat with DIR/86en.bin (English)\n";
  return 2;
}

// Returns false when the flush fails, leaving the ".tmp" file in place, or when the rename fails.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Written beside the target and renamed, so that a build never sees half a file.
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The closing brace closes the stream, so the whole file is written out before it is renamed.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

// The main file names its record file as name plus ".bin", which is the stem used for the second
// file written. If the ".dat" is written and the ".bin" then fails, the ".dat" stays written.
bool Write(const DatabaseContent& content, const std::filesystem::path& outDir,
           const std::string& name) {
  AreaDatabaseFiles files;
  std::string error;
  if (!orvane::areadb::BuildAreaDatabase(content, orvane::ToU16(name + ".bin"), &files, &error)) {
    std::cerr << "orvane-areadb: " << name << ".dat: " << error << '\n';
    return false;
  }
  if (!WriteFile(outDir / (name + ".dat"), files.main) ||
      !WriteFile(outDir / (name + ".bin"), files.records)) {
    std::cerr << "orvane-areadb: cannot write into " << outDir.string() << '\n';
    return false;
  }
  std::cout << "orvane-areadb: " << name << ".dat: " << content.mobiles.size()
            << " mobile prefixes, " << content.texts.size() << " area codes and carriers\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path sourcesDir, outDir;
  // Arguments are read in pairs. A flag with no value after it, or any unknown flag, ends in
  // Usage. A flag given twice keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--sources") {
      sourcesDir = argv[i + 1];
    } else if (arg == "--out") {
      outDir = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (sourcesDir.empty() || outDir.empty()) return Usage();

  orvane::areadb::AreaSources sources;
  std::string error;
  if (!orvane::areadb::ReadAreaSources(sourcesDir, &sources, &error)) {
    std::cerr << "orvane-areadb: " << error << '\n';
    return 1;
  }
  // The result of creating the folder is not checked here; a folder that cannot be used shows up
  // later as the write error that Write reports.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // The English database is built and written only after the Chinese one has succeeded.
  if (!Write(orvane::areadb::ChineseDatabase(sources), outDir, "86") ||
      !Write(orvane::areadb::EnglishDatabase(sources), outDir, "86en")) {
    return 1;
  }
  return 0;
}
