#include "engine/store/WalCheck.h"

#include <cstdint>
#include <string>

#include "engine/base/FileRead.h"

namespace engine {
namespace {

constexpr std::size_t kHeader = 32;
constexpr std::size_t kFrameHeader = 24;
// A journal is checkpointed long before this; a larger one is not read.
constexpr std::size_t kMaxWalBytes = std::size_t{256} << 20;

std::uint32_t Big32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// SQLite's journal checksum: pairs of 32-bit words, in the byte order the magic number names.
struct Sum {
  std::uint32_t s0 = 0, s1 = 0;
  bool bigEndian = true;
  void Add(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::uint32_t a = bigEndian ? Big32(p + i) : Little32(p + i);
      std::uint32_t b = bigEndian ? Big32(p + i + 4) : Little32(p + i + 4);
      s0 += a + s1;
      s1 += b + s0;
    }
  }
  static std::uint32_t Little32(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
};

}  // namespace

WalReport CheckWal(const std::filesystem::path& walFile) {
  WalReport r;
  std::string text, error;
  if (!ReadFileCapped(walFile.string(), kMaxWalBytes, text, error) || text.size() < kHeader)
    return r;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  std::uint32_t magic = Big32(b);
  if (magic != 0x377f0682 && magic != 0x377f0683) return r;
  std::uint32_t pageSize = Big32(b + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return r;
  Sum sum;
  sum.bigEndian = (magic & 1) != 0;
  sum.Add(b, 24);
  if (sum.s0 != Big32(b + 24) || sum.s1 != Big32(b + 28)) return r;  // SQLite ignores it whole
  r.present = true;
  const std::uint32_t salt1 = Big32(b + 16), salt2 = Big32(b + 20);
  const std::size_t frame = kFrameHeader + pageSize;
  int index = 0;
  for (std::size_t at = kHeader; at + frame <= text.size(); at += frame) {
    ++index;
    const unsigned char* f = b + at;
    // Frames of an earlier round of the journal, left behind a restart, are not ours.
    bool current = Big32(f + 8) == salt1 && Big32(f + 12) == salt2;
    bool commit = Big32(f + 4) != 0;
    if (r.badFrame != 0) {
      if (current && commit) ++r.droppedCommits;
      continue;
    }
    if (!current) break;
    Sum next = sum;
    next.Add(f, 8);
    next.Add(f + kFrameHeader, pageSize);
    if (next.s0 != Big32(f + 16) || next.s1 != Big32(f + 20)) {
      r.badFrame = index;
      if (commit) ++r.droppedCommits;
      continue;
    }
    sum = next;
    if (commit) ++r.commits;
  }
  return r;
}

}  // namespace engine
