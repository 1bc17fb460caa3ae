#include "callerid/area_database.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <mutex>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_file_format.h"
#include "callerid/area_line.h"
#include "callerid/number_rules.h"

namespace orvane {
namespace {

constexpr char kAreaLog[] = "orvane.area";

// A line or text ends at its first CR or LF, and at a NUL, as it would in
// the phone's string buffers.
std::u16string_view CutAtEnd(std::u16string_view text) {
  constexpr char16_t kEnds[] = {u'\r', u'\n', 0};
  const size_t end = text.find_first_of(std::u16string_view(kEnds, 3));
  return end == std::u16string_view::npos ? text : text.substr(0, end);
}

std::u16string CutToBuffer(std::u16string_view text) {
  return std::u16string(text.substr(0, kAreaTextMaxUnits));
}

// Calls handle(line, lineStart) for every line of the file: the code units
// up to a line feed (consumed, not kept), at most kAreaLineMaxUnits of them
// (the rest of a longer line is skipped), and the byte offset of its start.
template <typename Handle>
void ForEachAreaLine(Utf16TextReader& reader, Handle handle) {
  constexpr size_t kPiece = kAreaLineMaxUnits + 1;
  std::u16string line, rest;
  for (;;) {
    const int64_t lineStart = reader.Offset();
    if (!reader.ReadLine(&line, kPiece)) return;
    bool ended = line.back() == u'\n';
    for (size_t got = line.size(); !ended && got == kPiece;) {
      if (!reader.ReadLine(&rest, kPiece)) break;
      got = rest.size();
      ended = rest.back() == u'\n';
    }
    if (line.back() == u'\n') line.pop_back();
    if (line.size() > kAreaLineMaxUnits) line.resize(kAreaLineMaxUnits);
    handle(std::u16string_view(line), lineStart);
  }
}

// A record file is named relative to the database's folder and stays in it.
bool StaysInFolder(std::u16string_view name) {
  if (name.empty() || name[0] == u'\\' || name[0] == u'/') return false;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == u'\\' || name[i] == u'/') {
      if (name.substr(start, i - start) == u"..") return false;
      start = i + 1;
    }
  }
  return true;
}

// Field number `index` of a record word: the fields lie side by side from
// the lowest bit on, each as wide as its width.
uint32_t RecordField(uint32_t word, unsigned start, unsigned width) {
  if (start >= 32 || width == 0) return 0;
  const uint64_t shifted = static_cast<uint64_t>(word) >> start;
  return width >= 32 ? static_cast<uint32_t>(shifted)
                     : static_cast<uint32_t>(shifted & ((uint64_t{1} << width) - 1));
}

// A text being built in the result buffer's size, on the stack.
class TextBuffer {
 public:
  void Append(std::u16string_view text) {
    const size_t count = std::min(text.size(), kAreaTextMaxUnits - size_);
    std::copy_n(text.begin(), count, units_ + size_);
    size_ += count;
  }
  std::u16string_view view() const { return {units_, size_}; }

 private:
  char16_t units_[kAreaTextMaxUnits];
  size_t size_ = 0;
};

void AppendName(TextBuffer& text, const std::vector<std::u16string>& names, uint32_t index) {
  if (index != 0 && index < names.size()) text.Append(names[index]);
}

// The byte offset of record i, or -1 when it cannot lie in a file.
int64_t RecordOffset(int64_t base, int64_t index, int64_t recordSize) {
  if (index < 0 || base < 0) return -1;
  if (recordSize != 0 && index > (std::numeric_limits<int64_t>::max() - base) / recordSize) {
    return -1;
  }
  return base + index * recordSize;
}

// A path with '/' between its folders, as a user may write it, in the
// phone's own form, so that its folder part is found.
std::u16string WithBackslashes(std::u16string_view path) {
  std::u16string out(path);
  std::replace(out.begin(), out.end(), u'/', u'\\');
  return out;
}

// A prefix the user file can hold and a lookup can find: digits, a '+' only
// in front, at most as long as the longest number.
bool IsUserPrefix(std::u16string_view prefix) {
  if (prefix.empty() || prefix.size() > static_cast<size_t>(kAreaLongestNumber)) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const bool digit = prefix[i] >= u'0' && prefix[i] <= u'9';
    if (!digit && !(i == 0 && prefix[i] == u'+')) return false;
  }
  return true;
}

}  // namespace

AreaDatabase::AreaDatabase(FileSystem& files, std::u16string programFolder)
    : files_(files), userFile_(std::move(programFolder) + kUserAreaFileName) {
  ResetLocked();
}

AreaDatabase::~AreaDatabase() {
  ClearLocked();
}

void AreaDatabase::ClearAreas() {
  std::unique_lock lock(mutex_);
  ClearLocked();
}

void AreaDatabase::ClearLocked() {
  entries_.clear();
  recordFiles_.clear();
  mainFiles_.clear();
  problems_.clear();
  provinces_.clear();
  cities_.clear();
  cards_.clear();
  chains_.Clear();
}

void AreaDatabase::ResetAreas() {
  std::unique_lock lock(mutex_);
  ResetLocked();
}

void AreaDatabase::ResetLocked() {
  loaded_ = false;
  for (auto* names : {&provinces_, &cities_, &cards_}) {
    if (names->empty()) names->emplace_back();
  }
}

AreaDatabase::ReloadResult AreaDatabase::Reload(const std::u16string* databasePath) {
  std::unique_lock lock(mutex_);
  ClearLocked();
  ResetLocked();
  ReloadResult result;
  if (databasePath) result.main = LoadLocked(*databasePath, false);
  result.user = LoadLocked(userFile_, true);
  return result;
}

bool AreaDatabase::LoadAreaFile(std::u16string_view path, bool isUserFile) {
  std::unique_lock lock(mutex_);
  return LoadLocked(path, isUserFile);
}

bool AreaDatabase::LoadLocked(std::u16string_view givenPath, bool isUserFile) {
  const std::u16string path = WithBackslashes(givenPath);
  FileReadError error = FileReadError::None;
  std::unique_ptr<File> file = OpenForReading(files_, path, kMaxAreaFileBytes, &error);
  if (!file) {
    LogDebug(kAreaLog, "cannot open " + ToUtf8(path) + ": " + FileReadErrorText(error));
    return false;
  }
  auto reader = std::make_unique<Utf16TextReader>(std::move(file));
  if (!reader->ReadMark()) {
    LogDebug(kAreaLog, ToUtf8(path) + " does not begin with the byte-order mark");
    return false;
  }
  if (isUserFile) {
    ReadUserFile(*reader);
  } else {
    const auto index = static_cast<uint32_t>(mainFiles_.size());
    const size_t firstRecordFile = recordFiles_.size();
    ReadMainFile(*reader, index, FolderOf(path));
    // Texts are read from it on demand.
    mainFiles_.push_back(std::make_unique<MappedFile>(reader->Release()));
    CheckRecordFiles(firstRecordFile);
  }
  // Lookups only read: every chain is indexed before the first one.
  chains_.Sort();
  loaded_ = true;
  return true;
}

void AreaDatabase::ReadMainFile(Utf16TextReader& reader, uint32_t fileIndex,
                                std::u16string_view folder) {
  Section section = Section::Content;
  std::u16string unscrambled;
  ForEachAreaLine(reader, [&](std::u16string_view line, int64_t lineStart) {
    if (!line.empty() && line[0] == u';') return;  // a comment, tested before unscrambling
    unscrambled.assign(line);
    for (char16_t& unit : unscrambled) unit = ScrambleAreaUnit(unit);
    const std::u16string_view text = CutAtEnd(unscrambled);
    if (!text.empty() && text[0] == u'[') {
      if (text == kAreaSectionBinfile) {
        section = Section::Binfile;
      } else if (text == kAreaSectionProvince) {
        section = Section::Province;
      } else if (text == kAreaSectionCity) {
        section = Section::City;
      } else if (text == kAreaSectionCard) {
        section = Section::Card;
      } else if (text == kAreaSectionContent) {
        section = Section::Content;
      }
      return;  // an unknown header leaves the section as it is
    }
    AddMainLine(section, text, lineStart, fileIndex, folder);
  });
}

void AreaDatabase::AddMainLine(Section section, std::u16string_view line, int64_t lineStart,
                               uint32_t fileIndex, std::u16string_view folder) {
  switch (section) {
    case Section::Province:
      provinces_.emplace_back(line);
      return;
    case Section::City:
      cities_.emplace_back(line);
      return;
    case Section::Card:
      cards_.emplace_back(line);
      return;
    case Section::Content: {
      const AreaLineFields fields(line);
      AreaEntry& entry = NewEntry(fields.Field(0), fields.Field(1));
      entry.kind = AreaEntryKind::DatabaseText;
      entry.file = fileIndex;
      // The text runs from the third field to the end of the line, colons included.
      const size_t start = fields.Start(2);
      entry.offset =
          start == std::u16string_view::npos ? -1 : lineStart + 2 * static_cast<int64_t>(start);
      return;
    }
    case Section::Binfile: {
      const AreaLineFields fields(line);
      AreaEntry& entry = NewEntry(fields.Field(0), fields.Field(1));
      entry.kind = AreaEntryKind::RecordFile;
      entry.lowValue = ParseDecimal64(entry.low);
      entry.recordFile = OpenRecordFile(folder, fields.Field(2));
      entry.base = ParseDecimal(fields.Field(3));
      // Sizes and widths are bytes in the record layout.
      entry.recordSize = static_cast<uint8_t>(ParseDecimal(fields.Field(4)));
      entry.bitsProvince = static_cast<uint8_t>(ParseDecimal(fields.Field(5)));
      entry.bitsCity = static_cast<uint8_t>(ParseDecimal(fields.Field(6)));
      entry.bitsCard = static_cast<uint8_t>(ParseDecimal(fields.Field(7)));
      NeedRecords(entry);
      return;
    }
  }
}

void AreaDatabase::ReadUserFile(Utf16TextReader& reader) {
  ForEachAreaLine(reader, [&](std::u16string_view line, int64_t) {
    if (!line.empty() && (line[0] == u';' || line[0] == u'[')) return;
    const AreaLineFields fields(CutAtEnd(line));
    AreaEntry& entry = NewEntry(fields.Field(0), fields.Field(1));
    entry.kind = AreaEntryKind::Text;
    entry.text = fields.Field(2);
  });
}

AreaEntry& AreaDatabase::NewEntry(std::u16string_view prefixField,
                                  std::u16string_view maxLengthField) {
  const AreaPrefix prefix = ParseAreaPrefix(prefixField);
  auto entry = std::make_unique<AreaEntry>();
  entry->low = prefix.low;
  entry->high = prefix.high;
  entry->hasHigh = prefix.hasHigh;
  entry->n = static_cast<uint32_t>(prefix.low.size());
  entry->M = ParseDecimal(maxLengthField);
  return Keep(std::move(entry));
}

AreaEntry& AreaDatabase::Keep(std::unique_ptr<AreaEntry> entry) {
  // An entry outside the chain table stays in the list but is never found.
  if (!chains_.Place(entry.get())) {
    LogDebug(kAreaLog, "entry " + ToUtf8(entry->low) + " with M " + std::to_string(entry->M) +
                           " lies outside the chain table");
  }
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

uint32_t AreaDatabase::OpenRecordFile(std::u16string_view folder, std::u16string_view name) {
  const std::u16string path = folder.empty() ? std::u16string(name) : JoinPath(folder, name);
  const auto refuse = [&](const std::string& why) {
    LogDebug(kAreaLog, "record file " + ToUtf8(path) + ": " + why);
    const bool known =
        std::any_of(problems_.begin(), problems_.end(),
                    [&](const AreaFileProblem& p) { return EqualsIgnoreCase(p.path, path); });
    if (!known) problems_.push_back({path, AreaFileProblem::Kind::Refused});
    return kNoAreaFile;
  };
  if (!StaysInFolder(name)) return refuse("named outside the database's folder");
  for (size_t i = 0; i < recordFiles_.size(); ++i) {
    if (EqualsIgnoreCase(recordFiles_[i].path, path)) {
      return recordFiles_[i].file ? static_cast<uint32_t>(i) : kNoAreaFile;
    }
  }
  if (recordFiles_.size() >= kMaxAreaRecordFiles) return refuse("too many record files");
  std::unique_ptr<File> file = files_.Open(path, OpenMode::Read);
  if (!file) LogDebug(kAreaLog, "cannot open the record file " + ToUtf8(path));
  recordFiles_.push_back({path, file ? std::make_unique<MappedFile>(std::move(file)) : nullptr});
  return recordFiles_.back().file ? static_cast<uint32_t>(recordFiles_.size() - 1) : kNoAreaFile;
}

void AreaDatabase::NeedRecords(AreaEntry& entry) {
  if (entry.recordFile >= recordFiles_.size()) return;
  // The last record of the range must be there in full.
  int64_t count = 1;
  if (entry.hasHigh) count = ParseDecimal64(entry.high) - entry.lowValue + 1;
  if (count <= 0) return;  // a range that holds nothing reads nothing
  const int64_t last = RecordOffset(entry.base, count - 1, entry.recordSize);
  RecordFile& records = recordFiles_[entry.recordFile];
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  records.needed = last < 0 || last > kMost - 4 ? kMost : std::max(records.needed, last + 4);
}

void AreaDatabase::CheckRecordFiles(size_t firstNew) {
  for (size_t i = firstNew; i < recordFiles_.size(); ++i) {
    const RecordFile& records = recordFiles_[i];
    if (!records.file) {
      problems_.push_back({records.path, AreaFileProblem::Kind::Missing});
    } else if (records.file->Size() < records.needed) {
      LogDebug(kAreaLog, ToUtf8(records.path) + " holds " + std::to_string(records.file->Size()) +
                             " bytes; its ranges need " + std::to_string(records.needed));
      problems_.push_back({records.path, AreaFileProblem::Kind::Truncated});
    }
  }
}

std::vector<AreaFileProblem> AreaDatabase::problems() const {
  std::shared_lock lock(mutex_);
  return problems_;
}

bool AreaDatabase::loaded() const {
  std::shared_lock lock(mutex_);
  return loaded_;
}

std::vector<std::u16string> AreaDatabase::provinces() const {
  std::shared_lock lock(mutex_);
  return provinces_;
}

std::vector<std::u16string> AreaDatabase::cities() const {
  std::shared_lock lock(mutex_);
  return cities_;
}

std::vector<std::u16string> AreaDatabase::cards() const {
  std::shared_lock lock(mutex_);
  return cards_;
}

size_t AreaDatabase::entryCount() const {
  std::shared_lock lock(mutex_);
  return entries_.size();
}

std::u16string AreaDatabase::LookupArea(std::u16string_view number) const {
  std::shared_lock lock(mutex_);
  return Lookup(number, nullptr);
}

std::u16string AreaDatabase::LookupArea(std::u16string_view number, AreaMatchList& matches) const {
  std::shared_lock lock(mutex_);
  return Lookup(number, &matches);
}

std::u16string AreaDatabase::Lookup(std::u16string_view number, AreaMatchList* matches) const {
  if (!loaded_ || number.empty()) return {};
  const AreaKeyBuffer key = AreaKeyInBuffer(number);
  const int length = key.length;
  if (matches) matches->DropBelow(length);
  if (length <= 0 || length >= kAreaChainSize) return {};

  const AreaEntry* lastMatch = nullptr;
  std::u16string_view lastPrefix;
  const std::u16string_view whole = key.key();
  for (int n = std::min<int>(length, static_cast<int>(whole.size())); n >= 1; --n) {
    const std::u16string_view p = whole.substr(0, static_cast<size_t>(n));
    // The chains of M from the number's length up, in that order.
    for (uint32_t lengths = chains_.FilledLengths(n) >> length << length; lengths != 0;
         lengths &= lengths - 1) {
      const int m = std::countr_zero(lengths);
      const AreaChainMatch match = chains_.Find(m, n, p);
      if (!match.first) continue;
      if (!matches) return MakeText(*match.first, p);  // even an empty text ends the lookup
      matches->Offer(match.first->M, [&] { return MakeText(*match.first, p); });
      lastMatch = match.last;
      lastPrefix = p;
    }
  }
  return lastMatch ? MakeText(*lastMatch, lastPrefix) : std::u16string();
}

std::u16string AreaDatabase::MakeText(const AreaEntry& entry, std::u16string_view p) const {
  switch (entry.kind) {
    case AreaEntryKind::Text:
      return CutToBuffer(entry.text);
    case AreaEntryKind::DatabaseText:
      return DatabaseText(entry);
    case AreaEntryKind::RecordFile:
      return RecordText(entry, p);
  }
  return {};
}

std::u16string AreaDatabase::DatabaseText(const AreaEntry& entry) const {
  if (entry.file >= mainFiles_.size() || entry.offset < 0) return {};
  const MappedFile& file = *mainFiles_[entry.file];
  // Read in pieces until the line ends: texts are short, the buffer is not.
  constexpr size_t kPieceUnits = 32;
  char16_t text[kAreaTextMaxUnits];
  size_t size = 0;
  while (size < kAreaTextMaxUnits) {
    uint8_t bytes[2 * kPieceUnits];
    const size_t want = 2 * std::min(kPieceUnits, kAreaTextMaxUnits - size);
    const int64_t got = file.ReadAt(entry.offset + 2 * static_cast<int64_t>(size), bytes, want);
    if (got < 0 || (got == 0 && size == 0)) return {};
    const size_t units = static_cast<size_t>(got) / 2;
    for (size_t i = 0; i < units; ++i) {
      const char16_t stored = ReadLe16(bytes + 2 * i);
      const char16_t unit = ScrambleAreaUnit(stored);
      // A line feed is stored plain; a CR or NUL ends the text as well, and
      // so does a stored NUL (no text holds the noncharacter it stands
      // for): that is what a mapped file cut short under it reads as.
      if (stored == u'\n' || stored == 0 || unit == u'\r' || unit == u'\n' || unit == 0) {
        return std::u16string(text, size);
      }
      text[size++] = unit;
    }
    if (static_cast<size_t>(got) < want) break;  // the end of the file
  }
  return std::u16string(text, size);
}

std::u16string AreaDatabase::RecordText(const AreaEntry& entry, std::u16string_view p) const {
  if (entry.recordFile >= recordFiles_.size()) return {};
  const MappedFile& file = *recordFiles_[entry.recordFile].file;
  const int64_t offset =
      RecordOffset(entry.base, ParseDecimal64(p) - entry.lowValue, entry.recordSize);
  uint8_t bytes[4];
  if (offset < 0 || file.ReadAt(offset, bytes, sizeof bytes) != sizeof bytes) return {};
  const uint32_t word = ReadLe32(bytes);
  const unsigned province = entry.bitsProvince;
  const unsigned city = entry.bitsCity;
  TextBuffer text;
  AppendName(text, provinces_, RecordField(word, 0, province));
  AppendName(text, cities_, RecordField(word, province, city));
  AppendName(text, cards_, RecordField(word, province + city, entry.bitsCard));
  return std::u16string(text.view());
}

UserAreaResult AreaDatabase::AddUserArea(std::u16string_view prefix, int maxLength,
                                         std::u16string_view text) {
  if (maxLength < 1 || maxLength > kAreaLongestNumber) return UserAreaResult::BadLength;
  // A '-' would read back as a range, a leading ';' or '[' as no entry at all.
  if (!IsUserPrefix(prefix)) return UserAreaResult::BadPrefix;
  constexpr char16_t kUnstorable[] = {u':', u'\r', u'\n', 0};
  if (text.find_first_of(std::u16string_view(kUnstorable, 4)) != std::u16string_view::npos) {
    return UserAreaResult::BadText;
  }

  std::unique_lock lock(mutex_);
  auto entry = std::make_unique<AreaEntry>();
  entry->low = prefix;
  entry->n = static_cast<uint32_t>(prefix.size());
  entry->M = maxLength;
  entry->kind = AreaEntryKind::Text;
  entry->text = text;
  Keep(std::move(entry));
  chains_.Sort();
  // The entry is usable at once, also when no file had been loaded before.
  loaded_ = true;
  return AppendUserLine(UserAreaLine(prefix, maxLength, text)) ? UserAreaResult::Added
                                                               : UserAreaResult::NotSaved;
}

bool AreaDatabase::AppendUserLine(std::u16string_view line) {
  std::vector<uint8_t> bytes;
  if (files_.FileExists(userFile_)) {
    std::optional<std::vector<uint8_t>> existing =
        ReadWholeFile(files_, userFile_, kMaxAreaFileBytes);
    if (!existing) {
      LogDebug(kAreaLog, "cannot read " + ToUtf8(userFile_));
      return false;
    }
    bytes = std::move(*existing);
  }
  if (bytes.size() % 2 != 0) bytes.pop_back();  // a torn code unit would shift every later one
  if (bytes.empty()) {
    bytes = ToUtf16LeBytes(std::u16string_view(&kByteOrderMark, 1));
  } else if (ReadLe16(bytes.data()) != kByteOrderMark) {
    LogDebug(kAreaLog, ToUtf8(userFile_) + " is not a user file; nothing is added to it");
    return false;
  }
  const std::vector<uint8_t> added = ToUtf16LeBytes(line);
  bytes.insert(bytes.end(), added.begin(), added.end());
  // The whole file is replaced, so that a crash never leaves half an entry.
  if (!WriteFileAtomically(files_, userFile_, bytes.data(), bytes.size())) {
    LogDebug(kAreaLog, "cannot write " + ToUtf8(userFile_));
    return false;
  }
  return true;
}

}  // namespace orvane
