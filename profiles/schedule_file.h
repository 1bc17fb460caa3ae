// The schedule file "timer.ini" of the program folder: UTF-16LE with a
// byte-order mark, one block per schedule entry ("I0", "H" enabled and the
// action text, "D" hour:minute:day mask, "END").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "profiles/schedule_entry.h"

namespace orvane {

std::u16string ScheduleFilePath(std::u16string_view programFolder);

// What a schedule file may hold at most; a file beyond is no schedule file.
inline constexpr uint64_t kMaxScheduleFileBytes = 1ull << 20;
inline constexpr size_t kMaxScheduleEntries = 1000;

// The entries of the schedule file; none when there is no file, and none
// when it is there but cannot be read as a schedule file (not a regular
// file, no UTF-16 byte-order mark, too large, too many entries, a failed
// read), with the reason in *problem (empty otherwise). A block ends at its
// "E" line, or where the next block's "I0" line begins.
std::vector<std::unique_ptr<ScheduleEntry>> ReadScheduleFile(FileSystem& files,
                                                             std::u16string_view programFolder,
                                                             ScheduleActions* actions,
                                                             std::string* problem = nullptr);

// Writes the persistent events, in order, replacing the file atomically;
// false (the old file left as it was) when it cannot be written.
bool WriteScheduleFile(FileSystem& files, std::u16string_view path,
                       const std::vector<const TimeEvent*>& events);

}  // namespace orvane
