#pragma once
// Growing a vector under a budget.
#include <cstdint>
#include <vector>

#include "gettext/budget.h"

namespace lexivor {

// Makes room in v for one more element. A full vector doubles, and what that adds to its block is
// charged first, so a vector is charged its block's size: the elements it holds and the room it
// keeps for more. False, leaving v as it was, when the budget cannot cover it.
template <class T>
bool ReserveOneMore(std::vector<T>& v, Budget& budget) {
  if (v.size() < v.capacity()) return true;
  const std::size_t grown = v.capacity() == 0 ? 1 : 2 * v.capacity();
  if (!budget.Take(std::uint64_t{grown - v.capacity()} * sizeof(T))) return false;
  v.reserve(grown);
  return true;
}

}  // namespace lexivor
