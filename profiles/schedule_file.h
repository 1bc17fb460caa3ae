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

// The entries of the schedule file; none when it cannot be read.
std::vector<std::unique_ptr<ScheduleEntry>> ReadScheduleFile(FileSystem& files,
                                                             std::u16string_view programFolder,
                                                             ScheduleActions* actions);

// Writes the persistent events, in order, replacing the file atomically;
// false (the old file left as it was) when it cannot be written.
bool WriteScheduleFile(FileSystem& files, std::u16string_view path,
                       const std::vector<const TimeEvent*>& events);

}  // namespace orvane
