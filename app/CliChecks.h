#pragma once
// Checks for option values that CLI11's own would let through or word badly:
// a seed that saturates or wraps, a time that is "nan" or "inf".
#include <CLI/CLI.hpp>
#include <string>

namespace app {

// A whole number from 0 to 2^64-1, digits only (no sign, no spaces).
CLI::Validator SeedNumber();
// A whole number from lo to hi, digits only; text that is no number at all is told so.
CLI::Validator WholeNumber(long long lo, long long hi);
// A finite decimal number from lo to hi; "abc", "nan" and "inf" are refused.
CLI::Validator FiniteNumber(double lo, double hi);
// A folder name that is not empty: an empty one would quietly mean the default folder.
CLI::Validator NonEmptyPath();

// A picture file name the renderer can write: it must end in .png. Empty when it is fine,
// else why not.
std::string PngNameProblem(const std::string& path);
// Whether the file can be written, tried before the work that makes it; empty when it can,
// else the reason ("Permission denied", "No such file or directory", ...).
std::string WritableProblem(const std::string& path);

}  // namespace app
