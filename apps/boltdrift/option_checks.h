#pragma once
// Checks of command-line values, shared by every option of the game: each refuses a bad value
// with one line that names what was expected and what was given, e.g.
// "--frames: expected a whole number ≥ 1, got 'abc'" (CLI11 puts the option's name in front).

#include <cstdint>
#include <limits>

#include <CLI/CLI.hpp>

namespace boltdrift::options {

/// A whole number (decimal digits, a '-' only when `min` is negative) from `min` to `max`.
CLI::Validator WholeNumber(int64_t min, int64_t max = std::numeric_limits<int64_t>::max());
/// A whole number from 0 to 2^64 - 1.
CLI::Validator UnsignedWholeNumber();
/// A finite number above `lowerBound` (NaN and infinities are refused).
CLI::Validator NumberAbove(double lowerBound);
/// A file that exists and is not a folder.
CLI::Validator ExistingFile();
/// A file to write: not a folder, in a folder that exists.
CLI::Validator OutputFile();
/// An http:// or https:// address with a host and, when given, a port from 1 to 65535.
CLI::Validator WebAddress();

}  // namespace boltdrift::options
