// The chosen properties of the records of a walk, read in one statement
// when the walk reads its first record, so that its other reads run no
// statement of their own. The statement scans the volume's properties in
// their stored order, which costs far less than looking up each record; it
// must run in the transaction that listed the walk's records, so that the
// two agree on which records there are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/record_database.h"

namespace orvane::device {

class SqliteWalkPrefetch {
 public:
  // Reads the properties `which` of the walk's records (in the walk's
  // order); false (nothing kept) when the statement fails.
  bool Load(const SqliteDb& db, std::span<const RecordId> walk, std::span<const PropertyId> which);
  void Clear();
  // True when loaded for exactly these properties.
  bool Holds(std::span<const PropertyId> which) const;
  // Hands over the chosen properties of the record at that position of the
  // walk, as a read of them gives them, once: false for another record or
  // one handed over before (the caller then reads it itself).
  bool Take(size_t position, RecordId id, std::span<const PropertyId> which,
            std::vector<RecordProperty>* out);

 private:
  struct Record {
    RecordId id;
    uint32_t begin, end;  // its values
    bool taken;
  };
  bool loaded_ = false;
  std::vector<PropertyId> which_;
  std::vector<Record> records_;  // in the walk's order
  std::vector<RecordProperty> values_;
};

}  // namespace orvane::device
