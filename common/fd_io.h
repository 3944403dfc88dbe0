#pragma once
#include <string_view>

namespace velvane {

// Writes all of bytes to a blocking descriptor, going round again after a short write or EINTR.
// Returns 0, or the errno of the failed write (EIO for a write that takes nothing, which would
// otherwise never finish).
int WriteAll(int fd, std::string_view bytes);

}  // namespace velvane
