// What the data files of every module have in common, for the programs that
// create, size and move them (the installation and the data-file utility):
// the data path kept in a module's system record and the disk space a file
// sized for so many bytes reserves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// The data path is a plain prefix of the file names, at most 30 characters
// (positions 3-32 of the module's system record).
constexpr std::size_t kDataPathWidth = 30;

// A directory typed by the user, as the plain prefix of file names: cut at its
// first blank, with a trailing "/" added when it lacks one ("" stays "").
std::string DataPathPrefix(std::string_view typed);

// No file may be sized above this many bytes.
constexpr long long kMaxFileBytes = 4'000'000;
// The least space a file reserves.
constexpr long long kMinFileSpace = 2048;

// The space reserved for so many bytes: cut down to whole 128-byte blocks,
// rounded up to whole units of 1024 bytes (8 blocks), at least 2048.
long long FileSpaceForBytes(long long bytes);

}  // namespace qm
