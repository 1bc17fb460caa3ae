// The area database: where a number that belongs to no contact comes from
// (province, city and card type of a mobile number, the place of an area
// code, or a text the user added). Only names, prefixes and file offsets are
// held in memory; texts and records are read from the open files on demand.
// The formats are described in area_file_format.h.
//
// Lookups may run on several threads at once (the call road on the
// telephony thread, the call history on the UI thread): they only read the
// index, which is complete and sorted when a load ends, and read the files
// at absolute offsets. The main and record files are mapped into memory
// where the file system allows (MappedFile), so that a lookup makes no
// system call and allocates nothing but its result; elsewhere they are read
// with File::ReadAt, which the files must allow from several threads at
// once. A file replaced by rename keeps its old bytes until the next load; a
// file cut short in place gives empty texts for what it lost. Loading,
// clearing and adding user entries wait until the lookups under way are
// done, and lookups wait for them.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/mapped_file.h"
#include "base/text_file.h"
#include "callerid/area_chain_table.h"
#include "callerid/area_entry.h"
#include "callerid/area_match_list.h"
#include "platform/file_system.h"

namespace orvane {

enum class UserAreaResult {
  Added,      // in memory and appended to the user file
  BadLength,  // M is not from 1 to 19: message 40203, title 40062
  BadPrefix,  // not a number (digits, a '+' only in front) of 1 to 19 characters: message 40205
  BadText,    // the text holds ':', CR, LF or NUL, which the user file cannot hold
  NotSaved,   // in memory, but the user file could not be written
};

inline constexpr uint32_t kMsgAreaLengthRange = 40203;
inline constexpr uint32_t kMsgAreaPrefixDigits = 40205;
inline constexpr uint32_t kMsgErrorTitle = 40062;
// The longest number a lookup searches for, and so the largest M and prefix
// length of an entry that can be found.
inline constexpr int kAreaLongestNumber = kAreaChainSize - 1;

// A record file that a main file names but that cannot serve its entries.
struct AreaFileProblem {
  enum class Kind {
    Missing,    // cannot be opened
    Truncated,  // shorter than the records of its ranges
    Refused,    // named outside the database's folder, or one too many
  };
  std::u16string path;
  Kind kind;
};
// The most record files one database may keep open; entries naming more get
// no text, so that a database file cannot use up the process's file handles.
inline constexpr size_t kMaxAreaRecordFiles = 64;
// The main and user files are texts of at most some megabytes; a file far
// larger is no area database and is not read.
inline constexpr uint64_t kMaxAreaFileBytes = 64ull << 20;

class AreaDatabase {
 public:
  // The user file is programFolder + "user.dat".
  AreaDatabase(FileSystem& files, std::u16string programFolder);
  ~AreaDatabase();
  AreaDatabase(const AreaDatabase&) = delete;
  AreaDatabase& operator=(const AreaDatabase&) = delete;

  // Drops every entry and closes every file; empties the name tables, the
  // chain table and the match list.
  void ClearAreas();
  // Marks the database not loaded and puts the empty slot 0 back into each
  // name table.
  void ResetAreas();
  // Reads a main (scrambled) or user (plain) file of at most
  // kMaxAreaFileBytes. True when the file opened and began with the
  // byte-order mark; the database is then loaded. A path may separate its
  // folders with '/' as well as '\'.
  bool LoadAreaFile(std::u16string_view path, bool isUserFile);

  struct ReloadResult {
    bool main = false;
    bool user = false;
  };
  // ClearAreas, ResetAreas, the main file (when a path is given), then the
  // user file.
  ReloadResult Reload(const std::u16string* databasePath);

  // The description of a number (empty when none): the longest prefix
  // wins, then the smallest M, then the entry loaded last.
  std::u16string LookupArea(std::u16string_view number) const;
  // The collecting lookup: every match is offered to the list (which first
  // drops the items for M below the number's length), and the text of the
  // last match is returned.
  std::u16string LookupArea(std::u16string_view number, AreaMatchList& matches) const;

  // Adds an entry of the user (prefix as typed, no range) in memory and
  // appends it to the user file, creating that with its byte-order mark.
  // The database counts as loaded from then on.
  UserAreaResult AddUserArea(std::u16string_view prefix, int maxLength, std::u16string_view text);

  bool loaded() const;
  const std::u16string& userFilePath() const { return userFile_; }
  // The record files of the main files loaded since the last clear that
  // cannot serve their entries (whose lookups then give empty texts).
  std::vector<AreaFileProblem> problems() const;
  // The name tables, slot 0 (no name) included.
  std::vector<std::u16string> provinces() const;
  std::vector<std::u16string> cities() const;
  std::vector<std::u16string> cards() const;
  // Every entry in load order.
  size_t entryCount() const;

 private:
  enum class Section { Binfile, Province, City, Card, Content };
  struct RecordFile {
    std::u16string path;
    std::unique_ptr<MappedFile> file;  // null when it could not be opened
    int64_t needed = 0;                // the bytes its ranges' records take
  };
  // The parts of the public calls, for a caller that holds the lock.
  void ClearLocked();
  void ResetLocked();
  bool LoadLocked(std::u16string_view path, bool isUserFile);
  std::u16string Lookup(std::u16string_view number, AreaMatchList* matches) const;
  void ReadMainFile(Utf16TextReader& reader, uint32_t fileIndex, std::u16string_view folder);
  void ReadUserFile(Utf16TextReader& reader);
  void AddMainLine(Section section, std::u16string_view line, int64_t lineStart, uint32_t fileIndex,
                   std::u16string_view folder);
  AreaEntry& NewEntry(std::u16string_view prefixField, std::u16string_view maxLengthField);
  // Places the entry in its chain and keeps it in the owning list.
  AreaEntry& Keep(std::unique_ptr<AreaEntry> entry);
  bool AppendUserLine(std::u16string_view line);
  uint32_t OpenRecordFile(std::u16string_view folder, std::u16string_view name);
  void NeedRecords(AreaEntry& entry);
  void CheckRecordFiles(size_t firstNew);

  // The text of a matching entry for the prefix p, cut to the result
  // buffer; built on the stack, so that the result is the only allocation.
  std::u16string MakeText(const AreaEntry& entry, std::u16string_view p) const;
  std::u16string DatabaseText(const AreaEntry& entry) const;
  std::u16string RecordText(const AreaEntry& entry, std::u16string_view p) const;

  FileSystem& files_;
  const std::u16string userFile_;
  mutable std::shared_mutex mutex_;  // shared by lookups, held alone by changes
  std::vector<std::unique_ptr<AreaEntry>> entries_;
  std::vector<std::u16string> provinces_, cities_, cards_;
  AreaChainTable chains_;
  std::vector<std::unique_ptr<MappedFile>> mainFiles_;
  std::vector<RecordFile> recordFiles_;
  std::vector<AreaFileProblem> problems_;
  bool loaded_ = false;
};

}  // namespace orvane
