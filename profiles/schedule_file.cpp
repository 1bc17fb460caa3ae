/*
 * Turns the program folder's schedule file into ScheduleEntry objects and writes persistent events
 * back. ReadScheduleFile requires a byte-order mark. It then hands the lines after each "I0" line
 * to a new entry's Load. Any refusal returns an empty list and sets *problem. A caller can
 * therefore tell an unreadable file from a missing or empty one. WriteScheduleFile builds all the
 * text in memory before one write.
 */
#include "profiles/schedule_file.h"

#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"

namespace orvane {

std::u16string ScheduleFilePath(std::u16string_view programFolder) {
  return Format(u"%stimer.ini", programFolder);
}

namespace {

// The size check keeps a shorter line from being indexed past its end; "I0x" also starts a block.
bool StartsBlock(std::u16string_view line) {
  return line.size() >= 2 && line[0] == u'I' && line[1] == u'0';
}

}  // namespace

std::vector<std::unique_ptr<ScheduleEntry>> ReadScheduleFile(FileSystem& files,
                                                             std::u16string_view programFolder,
                                                             ScheduleActions* actions,
                                                             std::string* problem) {
  std::string ignored;
  if (!problem) problem = &ignored;
  problem->clear();
  std::vector<std::unique_ptr<ScheduleEntry>> entries;
  const std::u16string path = ScheduleFilePath(programFolder);
  // Refusal discards entries already parsed, so a partly bad file yields none.
  const auto refuse = [&](std::string why) {
    *problem = std::move(why);
    LogDebug("orvane.schedule", "cannot use " + ToUtf8(path) + ": " + *problem);
    return std::vector<std::unique_ptr<ScheduleEntry>>();
  };
  FileReadError error = FileReadError::None;
  auto file = OpenForReading(files, path, kMaxScheduleFileBytes, &error);
  if (!file) {
    if (error == FileReadError::Missing) return entries;
    // 1 << 20 bytes shifted right by 20 gives "larger than 1 MB".
    return refuse(error == FileReadError::TooLarge
                      ? "larger than " + std::to_string(kMaxScheduleFileBytes >> 20) + " MB"
                      : std::string(FileReadErrorText(error)));
  }
  if (file->Size() == 0) return entries;
  Utf16TextReader reader(std::move(file));
  if (!reader.ReadMark()) return refuse("no UTF-16 byte-order mark (timer.ini is UTF-16LE)");
  std::u16string line;
  bool pending = reader.ReadLine(&line);
  while (pending) {
    // "I0" starts a persistent entry; anything else outside a block is skipped.
    if (!StartsBlock(line)) {
      pending = reader.ReadLine(&line);
      continue;
    }
    if (entries.size() >= kMaxScheduleEntries) {
      return refuse("more than " + std::to_string(kMaxScheduleEntries) + " entries");
    }
    std::vector<std::u16string> block;
    // Any line whose first character is 'E' ends the block; an empty line reads line[0] as the
    // null character and is collected.
    while ((pending = reader.ReadLine(&line)) && line[0] != u'E' && !StartsBlock(line)) {
      block.push_back(line);
    }
    // An "E" line ends the block; a block without one ends where the next begins.
    if (pending && line[0] == u'E') pending = reader.ReadLine(&line);
    auto entry = std::make_unique<ScheduleEntry>(actions, std::u16string(programFolder));
    entry->Load(block);
    entries.push_back(std::move(entry));
  }
  // ReadLine returns false both at the end and on an error; only failed() tells them apart.
  if (reader.failed()) return refuse("a read of the file failed");
  return entries;
}

bool WriteScheduleFile(FileSystem& files, std::u16string_view path,
                       const std::vector<const TimeEvent*>& events) {
  Utf16TextWriter out;
  out.Mark();
  for (const TimeEvent* event : events) {
    // Transient events are skipped; each Save result is ignored.
    if (event->Persistent() == 0) event->Save(out);
  }
  if (!WriteTextFile(files, path, out)) {
    LogDebug("orvane.schedule", "cannot write " + ToUtf8(path));
    return false;
  }
  return true;
}

}  // namespace orvane
