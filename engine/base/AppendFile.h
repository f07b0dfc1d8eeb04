#pragma once
// A journal the program appends lines to, such as the analytics and ad records in the data
// folder. Whatever the player (or anyone) put in its place, it never writes through a symbolic
// link, never blocks on a FIFO or device, and writes only into a regular file; it rotates at a
// size and keeps a few older files (<name>.1 the newest of them).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AppendFile {
 public:
  struct Rotation {
    std::uintmax_t maxBytes = std::uintmax_t{4} << 20;
    int keep = 3;  // older files kept beside it
  };

  explicit AppendFile(std::filesystem::path file) : AppendFile(std::move(file), Rotation{}) {}
  AppendFile(std::filesystem::path file, Rotation rotation);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Writes `line` (with its newline) in one call, opening the file when needed and rotating
  // first when the line would take it past the size. A line an earlier crash cut short is
  // closed first, so this one starts on its own. False with `error` naming the file and why.
  bool Append(std::string_view line, std::string& error);
  const std::filesystem::path& Path() const { return m_file; }

  // The name of the n-th older file (1 the newest).
  std::filesystem::path Rotated(int n) const;
  // Moves the file down the line of older ones now (the oldest kept goes); the next line
  // starts a new file.
  void Rotate();

 private:
  bool Open(std::string& error);

  std::filesystem::path m_file;
  Rotation m_rotation;
  int m_fd = -1;
  std::uintmax_t m_size = 0;
};

// The largest journal file the readers take in: a rotated file with room to spare.
inline constexpr std::size_t kMaxJournalReadBytes = std::size_t{16} << 20;

}  // namespace engine
