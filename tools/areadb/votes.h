// Counting which value a key is seen with most often.
#pragma once

#include <algorithm>
#include <map>

namespace orvane::areadb {

// Counts which value each key is seen with; the winner is the value seen
// most often (the smallest of equals, so that a build is reproducible).
template <typename Key, typename Value>
class Votes {
 public:
  void Add(const Key& key, const Value& value) { ++counts_[key][value]; }
  std::map<Key, Value> Winners() const {
    std::map<Key, Value> winners;
    for (const auto& [key, values] : counts_) {
      const auto best =
          std::max_element(values.begin(), values.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; });
      winners.emplace(key, best->first);
    }
    return winners;
  }

 private:
  std::map<Key, std::map<Value, int>> counts_;
};

}  // namespace orvane::areadb
