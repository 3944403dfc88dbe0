#pragma once
// Files read whole into memory, bounded, and regular files opened without ever blocking on a FIFO
// or a device.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "common/error.h"

namespace velvane {

// The largest file read whole: controller files, icons and catalogues are far smaller, and a
// file past it (an endless file, a mistaken link) is refused before it takes the machine's
// memory. The same bound as a zip entry, so a catalogue reads alike from a folder or an archive.
inline constexpr std::size_t kMaxWholeFile = std::size_t{64} << 20;  // 64 MiB, same as a zip entry

// The whole file in one buffer, filled by reads: nothing is mapped, so what the file holds later,
// truncated or overwritten in place, does not touch the bytes read. The file is opened without
// blocking, so that a FIFO without a writer is refused at once instead of waited for, and read only
// when it is a regular file; one whose size is given as 0, as /proc gives it, is read to its end.
// Errors: "open PATH: TEXT" or "read PATH: TEXT" with the platform's text ("Is a directory" for a
// directory), "read PATH: not a regular file", and "read PATH: file larger than BOUND", BOUND in
// MiB when it is a whole number of them, else in bytes.
Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes = kMaxWholeFile);

// Opens path for writing with flags (O_WRONLY or O_RDWR, O_CREAT, O_TRUNC...) and mode in the
// same way: an existing FIFO, device or socket is refused with "open PATH: not a regular file"
// instead of blocking the open or taking the bytes. Other errors: "open PATH: TEXT".
Result<int> OpenRegularFileForWriting(const std::string& path, int flags, mode_t mode);

}  // namespace velvane
