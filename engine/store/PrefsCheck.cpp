/*
 * Computes a checksum for each prefs row and decides whether an open SQLite connection is a usable
 * store. Inspect checks the application id, the schema version, SQLite's own quick_check and the
 * table's columns, then either upgrades an old table or compares the rows with their sums. The
 * typed sum functions and those that read a statement's columns end in the same hash layout, so a
 * sum made from a value matches one made from its stored row. A failure comes back as an Attempt
 * with a null db, and the caller still has to close the connection.
 */
#include "engine/store/PrefsCheck.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kApplicationId = 0x42726E78;  // "Brnx"
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// These values are hashed into the sums, so changing one makes the stored sums of that type fail.
enum StoredType : unsigned char {
  kStoredInt = 1,
  kStoredFloat = 2,
  kStoredText = 3,
  kStoredNull = 5
};

struct Fnv {
  std::uint64_t h = kFnvOffset;
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
  }
  // Hashes the eight bytes in the order they lie in memory, lowest first on a little-endian
  // machine.
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) Bytes(reinterpret_cast<const unsigned char*>(&v) + i, 1);
  }
  // The length goes first so that neighbouring fields cannot run together: "ab" then "c" hashes
  // differently from "a" then "bc".
  void Text(std::string_view s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
  void Start(std::string_view key, int kind, StoredType type) {
    Text(key);
    U64(static_cast<std::uint64_t>(kind));
    Bytes(&type, 1);
  }
  // SQLite integers are signed 64-bit, so the same bits are kept as a signed number.
  std::int64_t Result() const { return static_cast<std::int64_t>(h); }
};

// Call it before anything else uses or closes the connection, because Cause reads the connection's
// latest error.
Attempt Failed(sqlite3* db, int rc, const std::string& doing) {
  return {nullptr, IsDamage(rc) ? Health::Damaged : Health::Unusable, doing + ": " + Cause(db, rc)};
}

// Reads one integer pragma; rc tells whether it could be read.
int QueryInt(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  int value = 0;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    // Without a row rc stays SQLITE_DONE, which Inspect treats as a failure.
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return value;
}

// Preparing is enough to resolve the column name, so no row is read.
bool HasSumColumn(sqlite3* db) {
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT sum FROM prefs LIMIT 0", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  return rc == SQLITE_OK;
}

// Schema 1 to 2 in one transaction: the new column, every row's sum, the new version.
Attempt Upgrade(sqlite3* db) {
  // IMMEDIATE takes the write lock at once, so no other connection can change rows between the
  // scan and the commit. SQLite adds a NOT NULL column only with a non-null default; the loop
  // below replaces that 0 in each row.
  int rc = sqlite3_exec(db,
                        "BEGIN IMMEDIATE; ALTER TABLE prefs ADD COLUMN sum INTEGER NOT NULL "
                        "DEFAULT 0",
                        nullptr, nullptr, nullptr);
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* update = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "UPDATE prefs SET sum = ?2 WHERE key = ?1", -1, &update, nullptr);
  // The sum covers only key, kind and value, so writing it while the scan is open does not change
  // what the scan hashes. The loop ends with SQLITE_DONE after the last row, or with the first
  // error.
  while (rc == SQLITE_OK) {
    rc = sqlite3_step(rows);
    if (rc != SQLITE_ROW) break;
    sqlite3_bind_value(update, 1, sqlite3_column_value(rows, 0));
    sqlite3_bind_int64(update, 2, RowSumOfColumns(rows, 0));
    rc = sqlite3_step(update) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_reset(update);
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(rows);
  sqlite3_finalize(update);
  if (rc == SQLITE_OK) {
    // The version changes in the same transaction as the column, so a crash cannot leave one
    // without the other, a mix Inspect would call damage.
    std::string sql = "PRAGMA user_version=" + std::to_string(kPrefsSchemaVersion) + "; COMMIT";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    // The reason is built before the ROLLBACK, which would overwrite the connection's error
    // message.
    Attempt a = Failed(db, rc, "cannot upgrade");
    // SQLite rolls back by itself after some errors, such as a full disk; autocommit is then on
    // again and there is nothing left to undo.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return a;
  }
  Log::Info("Prefs store upgraded to schema " + std::to_string(kPrefsSchemaVersion));
  return {db, Health::Good, {}};
}

// Every row against its sum; the first that fails is named.
Attempt VerifyRows(sqlite3* db) {
  sqlite3_stmt* rows = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value, sum FROM prefs", -1, &rows, nullptr);
  // Stays Good unless a row fails or cannot be read, so an empty table passes.
  Attempt a{db, Health::Good, {}};
  while (rc == SQLITE_OK) {
    rc = sqlite3_step(rows);
    if (rc != SQLITE_ROW) break;
    rc = SQLITE_OK;
    if (sqlite3_column_type(rows, 3) != SQLITE_INTEGER ||
        sqlite3_column_int64(rows, 3) != RowSumOfColumns(rows, 0)) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      // Asked for after the text, so that it is the length of the UTF-8 form.
      int length = sqlite3_column_bytes(rows, 0);
      a = {nullptr, Health::Damaged,
           "the value of \"" +
               PrintableKey(std::string_view(key ? key : "", static_cast<std::size_t>(length))) +
               "\" fails its check"};
      rc = SQLITE_DONE;
      break;
    }
  }
  if (rc != SQLITE_DONE && a.health == Health::Good) a = Failed(db, rc, "cannot read the rows");
  sqlite3_finalize(rows);
  return a;
}

}  // namespace

std::int64_t RowSumInt(std::string_view key, int kind, std::int64_t value) {
  Fnv f;
  f.Start(key, kind, kStoredInt);
  f.U64(static_cast<std::uint64_t>(value));
  return f.Result();
}

std::int64_t RowSumFloat(std::string_view key, int kind, double value) {
  Fnv f;
  // A NaN comes back from the table as NULL, so it is hashed as the null type with no value bytes.
  // RowSumOfValue passes a NaN for a NULL column and gets the same sum.
  if (std::isnan(value)) {
    f.Start(key, kind, kStoredNull);
    return f.Result();
  }
  f.Start(key, kind, kStoredFloat);
  std::uint64_t bits = 0;
  // Copies the exact bits; reading a double through an integer pointer would be undefined.
  std::memcpy(&bits, &value, sizeof bits);
  f.U64(bits);
  return f.Result();
}

std::int64_t RowSumText(std::string_view key, int kind, std::string_view value) {
  Fnv f;
  f.Start(key, kind, kStoredText);
  f.Text(value);
  return f.Result();
}

std::int64_t RowSumOfValue(std::string_view key, sqlite3_stmt* stmt, int kindColumn) {
  // A kind not stored as an integer is hashed as -1, which is none of the PrefsKind values 1 to 3.
  int kind = sqlite3_column_type(stmt, kindColumn) == SQLITE_INTEGER
                 ? sqlite3_column_int(stmt, kindColumn)
                 : -1;
  int value = kindColumn + 1;
  switch (sqlite3_column_type(stmt, value)) {
    case SQLITE_INTEGER:
      return RowSumInt(key, kind, sqlite3_column_int64(stmt, value));
    case SQLITE_FLOAT:
      return RowSumFloat(key, kind, sqlite3_column_double(stmt, value));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, value));
      auto length = static_cast<std::size_t>(sqlite3_column_bytes(stmt, value));
      return RowSumText(key, kind, std::string_view(text ? text : "", length));
    }
    case SQLITE_NULL:
      return RowSumFloat(key, kind, std::nan(""));
    default:  // a blob: never written by us, so no sum matches it
      // Flipping the bits keeps a blob from sharing the sum of an empty text with the same key and
      // kind.
      return ~RowSumText(key, kind, {});
  }
}

std::int64_t RowSumOfColumns(sqlite3_stmt* stmt, int keyColumn) {
  // A key stored as anything but text is not ours: marked so that its sum fails.
  bool isText = sqlite3_column_type(stmt, keyColumn) == SQLITE_TEXT;
  // Read after the type, because this call may convert the value and leave its type undefined.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, keyColumn));
  std::string key(text ? text : "",
                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, keyColumn)));
  // A blob key "gold" is hashed as \x01 followed by "gold", so it does not pass for the text key.
  if (!isText) key.insert(0, 1, '\x01');
  return RowSumOfValue(key, stmt, keyColumn + 1);
}

std::string PrintableKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    auto u = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped too, since the key is shown inside quotes: a"b becomes
    // a\x22b.
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
      out += c;
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

// The low byte is the primary code, so an extended code such as SQLITE_IOERR_READ (266, or 10 +
// 256) is judged as SQLITE_IOERR (10).
bool IsDamage(int rc) {
  // Once the header says the file is ours, only the machine's state (busy, the disk,
  // permissions) is a reason to leave it alone; any other refusal is the file's own. That
  // includes "out of memory", which is what SQLite says when a damaged page claims an absurd
  // size (a file set aside is kept, so even a real shortage would lose nothing).
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_AUTH:
      return false;
    default:
      return true;
  }
}

std::string Cause(sqlite3* db, int rc) {
  // The system error is looked at first, because a full disk or quota may reach SQLite as a
  // general I/O error.
  int system = db ? sqlite3_system_errno(db) : 0;
  if (system == ENOSPC || system == EDQUOT) return "the disk is full";
  if ((rc & 0xff) == SQLITE_IOERR && system != 0)
    return std::string(sqlite3_errstr(rc)) + " (" + std::strerror(system) + ")";
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "no permission to write there";
    case SQLITE_CANTOPEN:
      return "cannot open the file or its journal";
    default:
      return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
}

Attempt Inspect(sqlite3* db, bool writable) {
  int rc = SQLITE_OK;
  int appId = QueryInt(db, "PRAGMA application_id", rc);
  if (rc != SQLITE_OK) return Failed(db, rc, "cannot read the file");
  if (appId != kApplicationId)
    return {nullptr, Health::Damaged,
            "not a store of this game (application id " + std::to_string(appId) + ")"};
  int version = QueryInt(db, "PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return Failed(db, rc, "cannot read the file");
  // A database whose version was never set reports 0.
  if (version < 1) return {nullptr, Health::Damaged, "no schema version"};

  sqlite3_stmt* check = nullptr;
  // The argument 1 stops the check at the first problem; a sound file gives the single row "ok".
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = text ? text : "";
    for (char& c : verdict)
      if (c == '\n') c = ' ';  // one log line
    rc = SQLITE_OK;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return Failed(db, rc, "check failed");
  if (verdict != "ok") return {nullptr, Health::Damaged, "check failed: " + verdict};

  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    // A newer game may have changed the table; say so rather than call it damage.
    if (version > kPrefsSchemaVersion)
      return {nullptr, Health::Unusable,
              "written by a newer version (schema " + std::to_string(version) + ")"};
    return Failed(db, rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "no prefs table");
  }
  // The version and the column must agree. A higher version, say 3, that still has all four
  // columns is verified like schema 2.
  bool sums = HasSumColumn(db);
  if (version >= 2 && !sums)
    return {nullptr, Health::Damaged, "no checksums in schema " + std::to_string(version)};
  if (version == 1 && sums) return {nullptr, Health::Damaged, "checksums in schema 1"};
  // Only schema 1 gets here without sums, as the checks above turned the other versions away.
  if (!sums) return writable ? Upgrade(db) : Attempt{db, Health::Good, {}};
  return VerifyRows(db);
}

}  // namespace engine
