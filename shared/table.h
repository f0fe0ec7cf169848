// Fixed tables indexed from 1, as the programs number their slots, levels,
// fields and entries. Out-of-range indices throw std::out_of_range, which the
// program frame reports in the SYSTEM ERROR box.
#pragma once

#include <array>
#include <cstddef>

namespace qm {

template <class T, std::size_t N>
struct Table1 {
  std::array<T, N> items{};

  T& operator()(std::size_t i) { return items.at(i - 1); }
  const T& operator()(std::size_t i) const { return items.at(i - 1); }
  static constexpr std::size_t size() { return N; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  bool operator==(const Table1&) const = default;
};

}  // namespace qm
