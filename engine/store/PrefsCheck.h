#pragma once
// Inside engine/store only: the checksum every row carries, and the checks of a whole file.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Schema 1 had no checksums; schema 2 adds the `sum` column.
inline constexpr int kPrefsSchemaVersion = 2;

// FNV-1a over the key, the kind and the value (with its storage type and length): any one
// changed byte gives another sum.
std::int64_t RowSumInt(std::string_view key, int kind, std::int64_t value);
std::int64_t RowSumFloat(std::string_view key, int kind, double value);  // NaN is stored as NULL
std::int64_t RowSumText(std::string_view key, int kind, std::string_view value);
// The sum of a row read by a statement: kind and value in columns kindColumn and the next one.
std::int64_t RowSumOfValue(std::string_view key, sqlite3_stmt* stmt, int kindColumn);
// The same with the key in the column before the kind.
std::int64_t RowSumOfColumns(sqlite3_stmt* stmt, int keyColumn);

// A key as a log line shows it: printable ASCII, anything else as \xNN.
std::string PrintableKey(std::string_view key);

// ReadOnly: sound, but the file cannot be written (its permissions, a read-only disk).
enum class Health { Good, Missing, Damaged, Unusable, ReadOnly };

struct Attempt {
  sqlite3* db = nullptr;
  Health health = Health::Good;
  std::string reason;
};

// Is this connection a sound store of ours: header, structure and every row's checksum?
// Health::Good keeps the connection open. A writable connection to a schema 1 file is
// upgraded in place; a read-only one is accepted as it is.
Attempt Inspect(sqlite3* db, bool writable);

// What went wrong, as a person would say it ("the disk is full", "disk I/O error"), for a
// failure that is not damage.
std::string Cause(sqlite3* db, int rc);
bool IsDamage(int rc);

}  // namespace engine
