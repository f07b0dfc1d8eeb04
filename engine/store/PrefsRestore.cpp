#include "engine/store/PrefsRestore.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/store/PrefsCheck.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// As large as the store itself may be; anything bigger is not ours.
constexpr std::uintmax_t kMaxSourceBytes = std::uintmax_t{64} << 20;
// A damaged tree could in principle lead a scan in circles.
constexpr int kMaxRows = 1'000'000;

struct ValueFree {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using Value = std::unique_ptr<sqlite3_value, ValueFree>;

struct Row {
  Value kind, value;
  sqlite3_int64 sum = 0;
};

// What one file still holds.
struct Source {
  fs::path path;
  bool opened = false;
  bool complete = false;            // its structure is sound and the whole table was read
  std::string problem;              // why it is not complete
  std::map<std::string, Row> rows;  // the rows that verify
  std::set<std::string> damaged;    // keys of rows that fail their checks
  int seen = 0;
};

constexpr const char* kColumns = "SELECT key, kind, value, sum FROM prefs";

void Take(sqlite3_stmt* s, Source& src) {
  ++src.seen;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  if (src.rows.count(key)) return;
  bool verifies = sqlite3_column_type(s, 0) == SQLITE_TEXT &&
                  sqlite3_column_type(s, 3) == SQLITE_INTEGER &&
                  sqlite3_column_int64(s, 3) == RowSumOfColumns(s, 0);
  if (!verifies) {
    src.damaged.insert(key);
    return;
  }
  Row row{Value(sqlite3_value_dup(sqlite3_column_value(s, 1))),
          Value(sqlite3_value_dup(sqlite3_column_value(s, 2))), sqlite3_column_int64(s, 3)};
  if (!row.kind || !row.value) return;  // out of memory: the row counts as lost
  src.damaged.erase(key);
  src.rows.emplace(std::move(key), std::move(row));
}

// Reads rows until the query ends or fails; true when it reached the end.
bool Scan(sqlite3* db, const std::string& sql, Source& src) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  while (rc == SQLITE_OK && src.seen < kMaxRows) {
    rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) break;
    Take(s, src);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE;
}

// Each key looked up on its own: a search goes down one path of the tree, so it can find rows
// that a scan stopped by a bad page never reached.
void Lookup(sqlite3* db, const std::set<std::string>& keys, Source& src) {
  sqlite3_stmt* s = nullptr;
  std::string sql = std::string(kColumns) + " WHERE key = ?1";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return;
  }
  for (const std::string& key : keys) {
    if (src.rows.count(key)) continue;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) Take(s, src);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
}

bool QuickCheckPasses(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW;
  if (ok) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    ok = text && std::string(text) == "ok";
  }
  sqlite3_finalize(s);
  return ok;
}

// A backup is read as it is. The damaged file is opened for writing only so that SQLite reads
// its journal (which holds the newest writes); nothing is written or checkpointed into it.
Source Read(const fs::path& path, bool isBackup, const std::set<std::string>& probe) {
  Source src;
  src.path = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    src.problem = "cannot look at it";
    return src;
  }
  if (!S_ISREG(st.st_mode)) {
    src.problem = "not a regular file";
    return src;
  }
  if (st.st_size == 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxSourceBytes) {
    src.problem = st.st_size == 0 ? "empty file" : "too large";
    return src;
  }
  sqlite3* db = nullptr;
  int flags = (isBackup ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    src.problem = "cannot open: " + Cause(db, rc);
    sqlite3_close(db);
    return src;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  src.opened = true;
  bool structure = QuickCheckPasses(db);
  bool whole = Scan(db, kColumns, src);
  if (!whole) Scan(db, std::string(kColumns) + " ORDER BY key DESC", src);
  Lookup(db, probe, src);
  sqlite3_close(db);
  src.complete = structure && whole;
  if (!structure)
    src.problem = "its structure fails the check";
  else if (!whole)
    src.problem = "not every row can be read";
  else if (!src.damaged.empty())
    src.problem = "the value of \"" + PrintableKey(*src.damaged.begin()) + "\" fails its check";
  return src;
}

std::string KeyList(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) {
    if (!out.empty()) out += ", ";
    out += "\"" + PrintableKey(k) + "\"";
  }
  return out;
}

bool Insert(sqlite3* into, const std::map<std::string, const Row*>& rows, std::string& reason) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(
      into, "INSERT INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)", -1, &s, nullptr);
  for (const auto& [key, row] : rows) {
    if (rc != SQLITE_OK) break;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_value(s, 2, row->kind.get());
    sqlite3_bind_value(s, 3, row->value.get());
    sqlite3_bind_int64(s, 4, row->sum);
    rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(into);
    if (rc != SQLITE_OK) reason = Cause(into, rc);  // before the reset clears the cause
    sqlite3_reset(s);
  }
  if (rc != SQLITE_OK && reason.empty()) reason = Cause(into, rc);
  sqlite3_finalize(s);
  return rc == SQLITE_OK;
}

}  // namespace

bool RestoreRows(const fs::path& damaged, const std::vector<fs::path>& backups, sqlite3* into,
                 std::string& reason) {
  std::vector<Source> copies;
  std::set<std::string> known;  // every key that some backup holds verified
  for (const fs::path& b : backups) {
    copies.push_back(Read(b, true, {}));
    const Source& c = copies.back();
    for (const auto& [key, row] : c.rows) known.insert(key);
    if (!c.opened)
      Log::Warning("Prefs store backup " + b.string() + " is damaged (" + c.problem + "); skipped");
    else if (!c.problem.empty())
      Log::Warning("Prefs store backup " + b.string() + " is damaged (" + c.problem +
                   "); the values in it that verify are used");
  }

  Source file;
  if (!damaged.empty()) file = Read(damaged, false, known);
  std::map<std::string, const Row*> result;
  for (const auto& [key, row] : file.rows) result[key] = &row;
  if (!file.rows.empty())
    Log::Info("Prefs store kept " + std::to_string(file.rows.size()) +
              " values of the damaged file that verify");

  // A sound file that lacks a key never had it (or deleted it): only what the file lost is
  // looked for in the backups, unless the file is lost in part and anything may be missing.
  bool anyMissing = !file.complete;
  std::set<std::string> wanted;
  for (const std::string& key : file.damaged) {
    if (known.count(key))
      wanted.insert(key);
    else
      anyMissing = true;  // a garbled key: which one it was is unknown
  }
  for (const Source& c : copies) {
    std::vector<std::string> taken;
    for (const auto& [key, row] : c.rows) {
      if (result.count(key) || !(anyMissing || wanted.count(key))) continue;
      result[key] = &row;
      wanted.erase(key);
      taken.push_back(key);
    }
    if (!taken.empty())
      Log::Info("Prefs store restored from " + c.path.string() + ": " + KeyList(taken));
    if (!c.opened) continue;
    for (const std::string& key : c.damaged)
      if (!result.count(key)) wanted.insert(key);
    // A whole backup tells which keys existed when it was taken; older ones fill in only
    // what it lost itself.
    if (c.complete && c.damaged.empty()) anyMissing = false;
  }
  std::vector<std::string> lost;
  for (const std::string& key : file.damaged)
    if (!result.count(key)) lost.push_back(key);
  if (!lost.empty())
    Log::Warning("Prefs store lost " + KeyList(lost) + " (no backup holds a good copy)");
  if (!Insert(into, result, reason)) return false;
  if (result.empty() && (!damaged.empty() || !backups.empty()))
    Log::Info("Prefs store starts fresh");
  return true;
}

}  // namespace engine
