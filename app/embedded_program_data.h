// The data files a program carries inside its executable (area database,
// pinyin table, voice clips), embedded by the build for the programs that
// install them (orvane_embed_program_data in cmake/OrvaneBuild.cmake, which
// also defines EmbeddedProgramData for that program).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane {

struct ProgramDataFile {
  const char* name;  // path in the program folder, "/" between folders ("Sound/0.wav")
  const uint8_t* data;
  size_t size;
};

// The files embedded in this program.
std::span<const ProgramDataFile> EmbeddedProgramData();

}  // namespace orvane
