/*
 * Builds CLI11 validators and two file-name checks that share one convention: an empty string
 * accepts the value, any other text says why it is refused. The number validators judge the text
 * and leave it unchanged, so CLI11 still converts it to the option's type afterwards.
 * WritableProblem is the one check that touches the disk.
 */
#include "app/CliChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace app {

CLI::Validator NonEmptyPath() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? "wants a folder, not an empty name" : "";
      },
      "");
}

CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto [at, ec] = std::from_chars(text.data(), end, value);
        // The digit test refuses signs and spaces; ec catches overflow, so 18446744073709551616 is
        // all digits and still refused.
        bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
          return std::isdigit(c) != 0;
        });
        if (!digits || ec != std::errc() || at != end)
          return "wants a whole number from 0 to 18446744073709551615, got \"" + text + "\"";
        return {};
      },
      "");
}

CLI::Validator WholeNumber(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        auto [at, ec] = std::from_chars(text.data(), end, value);
        const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
        // Not a number at all ("abc", "1.5") is said so; a number out of range gets the range.
        if (text.empty() || at != end ||
            (ec != std::errc() && ec != std::errc::result_out_of_range))
          return "\"" + text + "\" is not a number: it wants a whole number from " + range;
        // On overflow from_chars still moves past all the digits, so with a range of 1 to 100000
        // the text 99999999999999999999 gets through the test above and is refused here with the
        // range.
        if (ec != std::errc() || value < lo || value > hi)
          return "wants a whole number from " + range + ", got \"" + text + "\"";
        return {};
      },
      // As CLI11's own range reads in the help.
      "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

CLI::Validator FiniteNumber(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE
        // would refuse a good number.
        errno = 0;
        double v = std::strtod(text.c_str(), &end);
        // strtod reads "nan" and "inf" as numbers, which isfinite catches. Empty text leaves *end
        // at the terminator, so it needs its own test.
        if (text.empty() || *end != '\0' || !std::isfinite(v) || errno == ERANGE)
          return "\"" + text + "\" is not a finite number";
        if (v < lo || v > hi) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "wants %g to %g, got %s", lo, hi, text.c_str());
          return buf;
        }
        return {};
      },
      "");
}

std::string PngNameProblem(const std::string& path) {
  // A name under four characters must not reach substr: size() - 4 would wrap round and substr
  // would throw.
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".png") return "only PNG is written: give a name ending in .png, not \"" + path + "\"";
  return {};
}

std::string WritableProblem(const std::string& path) {
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  // There is no O_TRUNC, so a file that already exists keeps its contents.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (!existed) ::unlink(path.c_str());  // the real file comes later
  return {};
}

}  // namespace app
