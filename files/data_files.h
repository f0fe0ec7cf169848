// The data path of a module's data files as the programs that create and
// move them take it from the user (the installations and the data-file
// utility); the sizing of the files is in shared/install.h.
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

}  // namespace qm
