#include "profiles/schedule_file.h"

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"

namespace orvane {

std::u16string ScheduleFilePath(std::u16string_view programFolder) {
  return Format(u"%stimer.ini", programFolder);
}

std::vector<std::unique_ptr<ScheduleEntry>> ReadScheduleFile(FileSystem& files,
                                                             std::u16string_view programFolder,
                                                             ScheduleActions* actions) {
  std::vector<std::unique_ptr<ScheduleEntry>> entries;
  auto reader = OpenTextFile(files, ScheduleFilePath(programFolder));
  if (!reader) return entries;
  reader->SkipMark();
  std::u16string line;
  while (reader->ReadLine(&line)) {
    // "I0" starts a persistent entry; anything else outside a block is skipped.
    if (line.size() < 2 || line[0] != u'I' || line[1] != u'0') continue;
    auto entry = std::make_unique<ScheduleEntry>(actions, std::u16string(programFolder));
    entry->Load(*reader);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool WriteScheduleFile(FileSystem& files, std::u16string_view path,
                       const std::vector<const TimeEvent*>& events) {
  Utf16TextWriter out;
  out.Mark();
  for (const TimeEvent* event : events) {
    if (event->Persistent() == 0) event->Save(out);
  }
  if (!WriteTextFile(files, path, out)) {
    LogDebug("orvane.schedule", "cannot write " + ToUtf8(path));
    return false;
  }
  return true;
}

}  // namespace orvane
