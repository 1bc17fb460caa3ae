/*
 * Shares rows among text lines in one pass: one row each first, then the spare rows go in line
 * order to what each line still wants.
 */
#include "display/text_fit.h"

#include <algorithm>
#include <numeric>

namespace orvane {

std::vector<int> AllotTextRows(const std::vector<int>& rowsWanted, int rows) {
  rows = std::max(rows, 1);
  std::vector<int> wanted = rowsWanted;
  for (int& w : wanted) w = std::max(w, 1);
  // The sum is taken as long long so that many large wants cannot overflow it.
  if (std::accumulate(wanted.begin(), wanted.end(), 0LL) <= rows) return wanted;

  const int lines = static_cast<int>(wanted.size());
  std::vector<int> given(wanted.size(), 0);
  if (lines > rows) {
    // The first rows lines get one row each; the rest stay at 0.
    std::fill(given.begin(), given.begin() + rows, 1);
    return given;
  }
  std::fill(given.begin(), given.end(), 1);
  int spare = rows - lines;
  // Wanted {3, 2, 2} in 5 rows: each line gets 1, and the 2 spare rows all go to the first line,
  // giving {3, 1, 1}.
  for (size_t i = 0; i < wanted.size() && spare > 0; ++i) {
    const int more = std::min(wanted[i] - 1, spare);
    given[i] += more;
    spare -= more;
  }
  return given;
}

}  // namespace orvane
