#pragma once
// Inside engine/store only: the open connection and its prepared statements.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/PrefsStore.h"

namespace engine {

enum class PrefsKind { Int = 1, Float = 2, String = 3 };

struct PrefsStore::Impl {
  // Takes the connection in every case; null (and a reason) when the statements do not prepare.
  static std::unique_ptr<Impl> Make(sqlite3* db, std::filesystem::path path, std::string& reason);
  ~Impl();

  // Binds the key to `get` and steps it: true with a row whose checksum holds, reset afterwards
  // by the caller. A row that fails is damage: the file is replaced by its newest good backup
  // (right away, or when the open transaction ends) and the key is looked up again.
  bool Find(std::string_view key);
  // Sets the damaged file aside and reopens from the backups (PrefsOpen.cpp).
  void Recover(const std::string& why);
  bool Prepare(std::string& reason);
  void Finalize();
  void Write(sqlite3_stmt* stmt, const char* what);
  bool Exec(sqlite3_stmt* stmt, const char* what);
  // Backs up the file, or marks it to be done when the open scope ends (PrefsOpen.cpp).
  void TakeBackup();
  bool Begin();
  void End(bool commit);

  sqlite3* db = nullptr;
  std::filesystem::path path;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* savepoint = nullptr;
  sqlite3_stmt* release = nullptr;
  sqlite3_stmt* rollbackTo = nullptr;
  int depth = 0;       // open scopes
  int refused = 0;     // live scopes whose transaction could not start: their writes are dropped
  int lockFd = -1;     // the data folder's lock, held while the store is open
  std::string damage;  // a failed row found inside a transaction, recovered when it ends
  bool backupWanted = false;  // asked for inside a transaction, taken when it ends
};

// The table every store holds; the kind column keeps the type of each value, the sum column the
// checksum of key, kind and value (PrefsCheck.h).
inline constexpr const char* kPrefsSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, "
    "sum INTEGER NOT NULL) WITHOUT ROWID";

}  // namespace engine
