// How a caller text of several lines (name, number, company, area, each
// on a line of its own) shares a rectangle that cannot show all of it
// wrapped: every line keeps at least one row, so that a long company name
// does not push the area out of sight.
#pragma once

#include <vector>

namespace orvane {

// rowsWanted: the rows each line takes when wrapped (at least 1 each);
// rows: how many rows the rectangle holds. Returns the rows each line
// gets: all it wants when everything fits; else one row each, and the rows
// left over go to the lines in order. When there are more lines than
// rows, the lines from the last row on get 0: the last row shows them
// together.
std::vector<int> AllotTextRows(const std::vector<int>& rowsWanted, int rows);

}  // namespace orvane
