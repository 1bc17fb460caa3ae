// Read-only memory mappings of host files that survive the file being cut
// short under them. Touching a mapped page beyond a file's new end raises
// SIGBUS; copies out of these mappings catch that signal (a handler the
// first mapping installs, which passes every other SIGBUS on to the handler
// it replaced), and the mapping then refuses to serve, so that its reader
// falls back to reading the file.
#pragma once

#include <cstddef>
#include <memory>

#include "base/file.h"

namespace orvane::device {

// Maps size bytes of an open file descriptor (which the mapping does not
// keep); null when the file cannot be mapped.
std::unique_ptr<FileMapping> MapHostFile(int fd, int64_t size);

// Copies size bytes from mapped memory; false (the destination partly
// written) when a page of the source is gone because its file was cut
// short. The handler must be installed (MapHostFile does that).
bool CopyFromMappedFile(void* to, const void* from, size_t size);

}  // namespace orvane::device
