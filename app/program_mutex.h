// The named mutex the program holds on its phone for as long as it runs: a
// second start and the tools that change the program's files look for it.
#pragma once

namespace orvane {

inline constexpr char16_t kProgramMutexName[] = u"Ringlyn";

}  // namespace orvane
