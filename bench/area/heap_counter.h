// Counts the heap bytes this program holds: it replaces the global
// operator new and delete.
#pragma once

#include <cstdint>

namespace orvane {

int64_t HeapBytesInUse();

}  // namespace orvane
