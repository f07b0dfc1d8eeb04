#pragma once
// The store's write-ahead journal (<file>-wal) read as SQLite replays it. SQLite stops at the
// first frame whose checksum fails and drops everything after it without a word; this says
// how much that is, so that the game can say so.
#include <filesystem>

namespace engine {

struct WalReport {
  bool present = false;    // a journal with a valid header
  int commits = 0;         // transactions SQLite will replay
  int badFrame = 0;        // the first frame (from 1) that fails its check, 0 for none
  int droppedCommits = 0;  // transactions of this journal from that frame on
};

WalReport CheckWal(const std::filesystem::path& walFile);

}  // namespace engine
