#pragma once
// What binding a catalogue source may spend, in work and in memory.
//
// A small source can describe far more work than it holds: entries may share strings, a zip entry
// may inflate a thousandfold, keys may be chosen to collide in a table, one header text may be
// parsed once per header entry, and a PO text of tiny entries makes records many times its size.
// So one budget per bind, shared by every locale of the source, is sized from the bytes the source
// holds on disk, and everything that grows with the input is charged to it before it is done:
// bytes inflated, copied, hashed, compared or scanned, header lines parsed, records and lists
// kept, and a table's probe steps. Views into bytes already held are free. A load that would pass
// the budget fails with kBudgetExceeded, like any load that fails.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"

namespace lexivor {

// Real catalogues cost a few times their size (records, a table, one pass of each reader); 8
// times leaves room for that, and the floor lets every ordinary catalogue, however small the file,
// load without coming near it.
inline constexpr std::uint64_t kBudgetFactor = 8;
inline constexpr std::uint64_t kBudgetFloor = std::uint64_t{64} << 20;

// The cause a load fails with when its bind's budget runs out.
inline constexpr std::string_view kBudgetExceeded =
    "strings need more than 8 times the data and more than 64 MiB of memory";

// The error of a load refused for its budget: "gettext: " and kBudgetExceeded, like the readers'
// format errors.
inline velvane::unexpected<velvane::Error> BudgetExceeded() {
  return velvane::Fail("gettext: " + std::string(kBudgetExceeded));
}

class Budget {
 public:
  // The allowance is max(floor, kBudgetFactor * the bytes held on disk); diskBytes are those known
  // at the start (an archive's size), AddDisk adds each file read later.
  explicit Budget(std::uint64_t diskBytes, std::uint64_t floor = kBudgetFloor)
      : disk_(diskBytes), floor_(floor) {}

  // A catalogue file of n bytes was read from disk: the allowance grows with it.
  void AddDisk(std::uint64_t n) { disk_ += n; }

  // Takes n units (a byte copied, allocated or gone over); false, taking nothing, when fewer are
  // left.
  bool Take(std::uint64_t n) {
    const std::uint64_t limit = Limit();
    if (used_ > limit || n > limit - used_) return false;
    used_ += n;
    return true;
  }

 private:
  std::uint64_t Limit() const {
    const std::uint64_t scaled =
        disk_ > UINT64_MAX / kBudgetFactor ? UINT64_MAX : disk_ * kBudgetFactor;
    return scaled > floor_ ? scaled : floor_;
  }

  std::uint64_t disk_;
  std::uint64_t floor_;
  std::uint64_t used_ = 0;
};

}  // namespace lexivor
