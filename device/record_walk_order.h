// The order of a walk over a database with a sort order, worked out here
// rather than by SQLite's sorter (which compares its generic records, and
// takes several times as long): the order of
//   ORDER BY (value IS NULL) [DESC if unknownFirst],
//            value [COLLATE NOCASE if caseInsensitive] [DESC if descending],
//            oid [DESC if descending]
// exactly, with SQLite's rules for comparing values of its storage classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/record_database.h"

namespace orvane::device {

// One record and its value of the sort property as stored.
struct WalkOrderRow {
  RecordId record = 0;
  int type = SQLITE_NULL;  // SQLite's storage class
  int64_t integer = 0;
  double real = 0;
  std::string bytes;  // TEXT (UTF-8, as stored) or BLOB
};

// Reads the rows of the database's records from the statement's columns 0
// (the record) and 1 (the value).
WalkOrderRow ReadWalkOrderRow(const SqliteStatement& statement);

// Puts the rows into the walk's order.
void SortWalkOrder(std::vector<WalkOrderRow>& rows, const SortOrder& order);

}  // namespace orvane::device
