// The area database: where a number that belongs to no contact comes from
// (province, city and card type of a mobile number, the place of an area
// code, or a text the user added). Only names, prefixes and file offsets are
// held in memory; texts and records are read from the open files on demand.
// The formats are described in area_file_format.h.
//
// Not reentrant: lookups share the open files and the match list, and all
// calls come from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "callerid/area_chain_table.h"
#include "callerid/area_entry.h"
#include "platform/file_system.h"

namespace orvane {

// One item of the match list of a collecting lookup.
struct AreaMatch {
  int M = 0;
  std::u16string text;
};

enum class UserAreaResult {
  Added,      // in memory and appended to the user file
  BadLength,  // M is not from 1 to 20: message 40203, title 40062
  BadText,    // the prefix or text holds ':', CR, LF or NUL, which the user file cannot hold
  NotSaved,   // in memory, but the user file could not be written
};

inline constexpr uint32_t kMsgAreaLengthRange = 40203;
inline constexpr uint32_t kMsgErrorTitle = 40062;
// The most record files one database may keep open; entries naming more get
// no text, so that a database file cannot use up the process's file handles.
inline constexpr size_t kMaxAreaRecordFiles = 64;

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
  // Reads a main (scrambled) or user (plain) file. True when the file opened
  // and began with the byte-order mark; the database is then loaded.
  bool LoadAreaFile(std::u16string_view path, bool isUserFile);

  struct ReloadResult {
    bool main = false;
    bool user = false;
  };
  // ClearAreas, ResetAreas, the main file (when a path is given), then the
  // user file.
  ReloadResult Reload(const std::u16string* databasePath);

  // The description of a number (empty when none). Without collect the
  // longest prefix wins, then the smallest M, then the entry loaded last.
  // With collect every match is offered to the match list, and the text of
  // the last match is returned.
  std::u16string LookupArea(std::u16string_view number, bool collect);

  // Adds an entry of the user (prefix as typed, no range) in memory and
  // appends it to the user file, creating that with its byte-order mark.
  // The database counts as loaded from then on.
  UserAreaResult AddUserArea(std::u16string_view prefix, int maxLength, std::u16string_view text);

  // Items (M, text), sorted by M, at most one per M; kept between lookups.
  const std::vector<AreaMatch>& AreaMatches() const { return matches_; }
  void ClearAreaMatches() { matches_.clear(); }

  bool loaded() const { return loaded_; }
  const std::u16string& userFilePath() const { return userFile_; }
  // The name tables, slot 0 (no name) included.
  const std::vector<std::u16string>& provinces() const { return provinces_; }
  const std::vector<std::u16string>& cities() const { return cities_; }
  const std::vector<std::u16string>& cards() const { return cards_; }
  // Every entry in load order.
  size_t entryCount() const { return entries_.size(); }

 private:
  enum class Section { Binfile, Province, City, Card, Content };
  struct RecordFile {
    std::u16string path;
    std::unique_ptr<File> file;  // null when it could not be opened
  };
  void ReadMainFile(Utf16TextReader& reader, uint32_t fileIndex, std::u16string_view folder);
  void ReadUserFile(Utf16TextReader& reader);
  void AddMainLine(Section section, std::u16string_view line, int64_t lineStart, uint32_t fileIndex,
                   std::u16string_view folder);
  AreaEntry& NewEntry(std::u16string_view prefixField, std::u16string_view maxLengthField);
  // Places the entry in its chain and keeps it in the owning list.
  AreaEntry& Keep(std::unique_ptr<AreaEntry> entry);
  bool AppendUserLine(std::u16string_view line);
  uint32_t OpenRecordFile(std::u16string_view folder, std::u16string_view name);

  // The text of a matching entry for the prefix p, cut to the result buffer.
  std::u16string MakeText(const AreaEntry& entry, std::u16string_view p);
  std::u16string DatabaseText(const AreaEntry& entry);
  std::u16string RecordText(const AreaEntry& entry, std::u16string_view p);
  void Offer(const AreaEntry& entry, std::u16string_view p);

  FileSystem& files_;
  std::u16string userFile_;
  std::vector<std::unique_ptr<AreaEntry>> entries_;
  std::vector<std::u16string> provinces_, cities_, cards_;
  AreaChainTable chains_;
  std::vector<AreaMatch> matches_;
  std::vector<std::unique_ptr<File>> mainFiles_;
  std::vector<RecordFile> recordFiles_;
  bool loaded_ = false;
};

}  // namespace orvane
