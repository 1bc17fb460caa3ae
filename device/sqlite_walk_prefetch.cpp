/*
 * Reads the chosen properties of every record in a walk with one scan and hands them out one
 * record at a time. Load keeps one Record per walk position, holding a begin and end range into
 * the flat values_ array. Take copies that range into the caller's property order and marks the
 * record taken. Holds lets the caller check that the loaded property set matches before calling
 * Take.
 */
#include "device/sqlite_walk_prefetch.h"

#include <algorithm>

#include "device/record_volume_file.h"

namespace orvane::device {

bool SqliteWalkPrefetch::Load(const SqliteDb& db, std::span<const RecordId> walk,
                              std::span<const PropertyId> which) {
  Clear();
  // Nothing is loaded for an empty property list, which also keeps minmax_element from returning
  // an end iterator.
  if (which.empty()) return false;
  records_.reserve(walk.size());
  for (RecordId id : walk) records_.push_back({id, 0, 0, false});
  // The walk's positions by record identifier: rows come by record, then
  // property, so the walk's records are met in that order and every other
  // record is passed over.
  std::vector<uint32_t> byId(walk.size());
  for (uint32_t i = 0; i < byId.size(); ++i) byId[i] = i;
  std::sort(byId.begin(), byId.end(),
            [this](uint32_t a, uint32_t b) { return records_[a].id < records_[b].id; });
  SqliteStatement q(db, "SELECT oid, prop, value FROM properties WHERE prop BETWEEN ?1 AND ?2");
  // BETWEEN narrows the scan to the range of wanted ids. Ids inside that range that were not asked
  // for are skipped below.
  const auto [lowest, highest] = std::minmax_element(which.begin(), which.end());
  q.Bind(1, static_cast<int64_t>(*lowest)).Bind(2, static_cast<int64_t>(*highest));
  auto next = byId.begin();
  while (q.Step()) {
    const auto id = static_cast<RecordId>(q.Int(0));
    while (next != byId.end() && records_[*next].id < id) ++next;
    // Once every walk record has been passed, no later row can match, so the scan stops.
    if (next == byId.end()) break;
    Record& record = records_[*next];
    if (record.id != id) continue;
    const auto prop = static_cast<PropertyId>(q.Int(1));
    if (std::find(which.begin(), which.end(), prop) == which.end()) continue;
    // A record's values are contiguous because rows arrive grouped by record, and begin equal to
    // end means none has been kept yet.
    if (record.begin == record.end) record.begin = static_cast<uint32_t>(values_.size());
    values_.push_back(ReadPropertyValue(q, 2, prop));
    record.end = static_cast<uint32_t>(values_.size());
  }
  // Only a step that fails before the walk is exhausted discards the load.
  if (!q.done() && next != byId.end()) {
    Clear();
    return false;
  }
  which_.assign(which.begin(), which.end());
  loaded_ = true;
  return true;
}

void SqliteWalkPrefetch::Clear() {
  loaded_ = false;
  which_.clear();
  records_.clear();
  values_.clear();
}

bool SqliteWalkPrefetch::Holds(std::span<const PropertyId> which) const {
  return loaded_ && std::equal(which.begin(), which.end(), which_.begin(), which_.end());
}

bool SqliteWalkPrefetch::Take(size_t position, RecordId id, std::span<const PropertyId> which,
                              std::vector<RecordProperty>* out) {
  if (position >= records_.size()) return false;
  Record& record = records_[position];
  if (record.id != id || record.taken) return false;
  record.taken = true;
  out->clear();
  out->reserve(which.size());
  // Properties the record lacks stay as Removed entries.
  for (PropertyId wanted : which) out->push_back(RecordProperty::Removed(wanted));
  for (uint32_t v = record.begin; v < record.end; ++v) {
    // Each value goes to the places asked for it; the last takes it itself.
    size_t last = which.size();
    for (size_t i = 0; i < which.size(); ++i) {
      if (which[i] != values_[v].id) continue;
      if (last != which.size()) (*out)[last] = values_[v];
      last = i;
    }
    if (last != which.size()) (*out)[last] = std::move(values_[v]);
  }
  return true;
}

}  // namespace orvane::device
