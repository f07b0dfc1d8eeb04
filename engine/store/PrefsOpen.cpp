// Opening the store file: checking it, setting a damaged one aside, restoring the newest good
// backup and rotating the backups after every good open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/store/PrefsImpl.h"
#include "engine/store/PrefsStore.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int kApplicationId = 0x42726E78;  // "Brnx"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBackupCount = 3;
constexpr std::size_t kHeaderSize = 100;

// ReadOnly: sound, but the file cannot be written (its permissions, a read-only disk).
enum class Health { Good, Missing, Damaged, Unusable, ReadOnly };

struct Attempt {
  sqlite3* db = nullptr;
  Health health = Health::Good;
  std::string reason;
};

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path r = p;
  r += std::string(suffix);
  return r;
}

fs::path BackupPath(const fs::path& file, int index) {
  return WithSuffix(file, ".bak" + std::to_string(index));
}

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

void SyncFolder(const fs::path& file) {
  fs::path dir = file.parent_path();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void SyncFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// An empty file only the user can read, for SQLite to fill (its own files get 0644).
bool CreateEmpty(const fs::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void RemoveQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Reads one integer pragma; rc tells whether it could be read.
int QueryInt(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  int value = 0;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return value;
}

// A read failure is damage only when SQLite says so; anything else (busy, I/O) leaves the file
// alone.
Attempt Failed(sqlite3* db, int rc, std::string reason) {
  return {nullptr, IsDamage(rc) ? Health::Damaged : Health::Unusable,
          reason + ": " + sqlite3_errmsg(db)};
}

Attempt Foreign(int applicationId) {
  return {nullptr, Health::Damaged,
          "not a store of this game (application id " + std::to_string(applicationId) + ")"};
}

// The first bytes of the file, read before SQLite touches it (empty when unreadable).
std::string ReadHeader(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char bytes[kHeaderSize];
  ssize_t got = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  if (got <= 0) return {};
  return std::string(bytes, static_cast<std::size_t>(got));
}

int HeaderInt(const std::string& header, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + i]));
  };
  return static_cast<int>(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
}

void Harden(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// Is this connection a sound store of ours? Health::Good keeps the connection open.
Attempt Inspect(sqlite3* db) {
  int rc = SQLITE_OK;
  int appId = QueryInt(db, "PRAGMA application_id", rc);
  if (rc != SQLITE_OK) return Failed(db, rc, "unreadable");
  if (appId != kApplicationId) return Foreign(appId);
  int version = QueryInt(db, "PRAGMA user_version", rc);
  if (rc != SQLITE_OK) return Failed(db, rc, "unreadable");
  if (version < 1) return {nullptr, Health::Damaged, "no schema version"};

  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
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
    if (version > kSchemaVersion)
      return {nullptr, Health::Unusable,
              "written by a newer version (schema " + std::to_string(version) + ")"};
    return Failed(db, rc == SQLITE_ERROR ? SQLITE_CORRUPT : rc, "no prefs table");
  }
  return {db, Health::Good, {}};
}

// A file that cannot be written. Reading a WAL database takes a writable -shm beside it,
// which a read-only folder does not allow; with no -wal there is nothing pending, so the
// file alone is the whole store and is read as unchanging.
sqlite3* OpenReadOnly(const fs::path& file) {
  std::error_code ec;
  std::string name = file.string();
  int flags = SQLITE_OPEN_READONLY;
  if (!fs::exists(WithSuffix(file, "-wal"), ec)) {
    std::string uri = "file:";
    for (unsigned char c : name) {
      if (c == '%' || c == '?' || c == '#') {
        char esc[4];
        std::snprintf(esc, sizeof esc, "%%%02X", c);
        uri += esc;
      } else {
        uri += static_cast<char>(c);
      }
    }
    name = uri + "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Opens an existing store file for writing and checks it.
Attempt OpenExisting(const fs::path& file) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return {nullptr, Health::Missing, {}};
  if (!fs::is_regular_file(status)) return {nullptr, Health::Damaged, "not a regular file"};
  if (fs::file_size(file, ec) == 0 && !ec) return {nullptr, Health::Damaged, "empty file"};
  constexpr auto kGroupOrOthers = fs::perms::group_all | fs::perms::others_all;
  if ((status.permissions() & kGroupOrOthers) != fs::perms::none)
    fs::permissions(file, kGroupOrOthers, fs::perm_options::remove, ec);

  std::string header = ReadHeader(file);
  if (header.empty()) return {nullptr, Health::Unusable, "cannot read the file"};
  if (header.size() < kHeaderSize || header.compare(0, 16, std::string("SQLite format 3\0", 16)))
    return {nullptr, Health::Damaged, "not a database"};
  if (int id = HeaderInt(header, 68); id != kApplicationId) return Foreign(id);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  Attempt a{db, Health::Good, {}};
  if (rc != SQLITE_OK) {
    a = Failed(db, rc, "cannot open");
  } else if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    db = OpenReadOnly(file);
    if (!db) return {nullptr, Health::Unusable, "read-only, and cannot be read"};
    Harden(db);
    a = Inspect(db);
    if (a.health == Health::Good) a.health = Health::ReadOnly;
  } else {
    Harden(db);
    // Closing a connection checkpoints its journal into the file: not before the file is
    // known to be sound, so a damaged one is set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    a = Inspect(db);
  }
  if (a.health == Health::Good) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Durable on return from every write, across power loss too.
    int mode = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (mode == SQLITE_OK)
      mode = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (mode != SQLITE_OK) a = Failed(db, mode, "cannot set the journal");
  }
  if (a.health != Health::Good && a.health != Health::ReadOnly) sqlite3_close(db);
  return a;
}

// Moves `file` (and any -wal and -shm beside it) to <name>.broken-<time>. False when it
// cannot be moved.
bool SetAside(const fs::path& file, const std::string& reason) {
  fs::path base = WithSuffix(file, ".broken-" + Timestamp());
  std::error_code ec;
  for (int n = 2; fs::exists(base, ec) || fs::exists(WithSuffix(base, "-wal"), ec); ++n)
    base = WithSuffix(file, ".broken-" + Timestamp() + "-" + std::to_string(n));
  bool mainThere = fs::exists(file, ec);
  if (mainThere) {
    fs::rename(file, base, ec);
    if (ec) return false;
  }
  for (const char* side : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file, side);
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, WithSuffix(base, side), ec);
    if (ec) {
      fs::remove(from, ec);
      if (ec && !mainThere) return false;
    }
  }
  SyncFolder(file);
  Log::Warning("Prefs store " + file.string() + " is damaged (" + reason + "); moved aside to " +
               base.string());
  return true;
}

// A -wal left without its database would be replayed into a new one: move it aside first.
bool ClearOrphans(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return true;
  if (fs::exists(WithSuffix(file, "-wal"), ec) || fs::exists(WithSuffix(file, "-shm"), ec))
    return SetAside(file, "journal without its database");
  return true;
}

// Puts a finished file in place without replacing a store another process just put there.
bool Place(const fs::path& tmp, const fs::path& file) {
  if (!ClearOrphans(file)) return false;
  bool placed = ::link(tmp.c_str(), file.c_str()) == 0 || errno == EEXIST;
  if (!placed) {
    // Some file systems have no hard links.
    std::error_code ec;
    fs::rename(tmp, file, ec);
    placed = !ec;
  }
  RemoveQuietly(tmp);
  SyncFolder(file);
  return placed;
}

bool CreateFresh(const fs::path& tmp) {
  RemoveQuietly(tmp);
  if (!CreateEmpty(tmp)) return false;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    std::string sql =
        "PRAGMA synchronous=FULL; BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " + kPrefsSchema +
        "; COMMIT;";
    ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  if (!ok) RemoveQuietly(tmp);
  return ok;
}

// Writes a compact copy of `db` to `to` (which must not exist); never copies the live file.
bool CopyInto(sqlite3* db, const fs::path& to, std::string& reason) {
  RemoveQuietly(to);
  if (!CreateEmpty(to)) {
    reason = std::string("cannot create ") + to.string() + ": " + std::strerror(errno);
    return false;
  }
  sqlite3_stmt* vacuum = nullptr;
  int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &vacuum, nullptr);
  if (rc == SQLITE_OK) {
    std::string name = to.string();
    sqlite3_bind_text(vacuum, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(vacuum);
  }
  sqlite3_finalize(vacuum);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    RemoveQuietly(to);
    return false;
  }
  SyncFile(to);
  return true;
}

// Checks a backup and copies it to `tmp`; gives the reason it cannot be used, or empty.
std::string RestoreInto(const fs::path& backup, const fs::path& tmp) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(backup.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string reason;
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
  } else {
    Harden(db);
    Attempt a = Inspect(db);
    if (a.health != Health::Good)
      reason = a.reason;
    else
      CopyInto(db, tmp, reason);
  }
  sqlite3_close(db);
  return reason;
}

// After a good open: <name>.bak1 is the newest copy, .bak3 the oldest.
void RotateBackups(sqlite3* db, const fs::path& file) {
  fs::path tmp = WithSuffix(file, ".bak-tmp");
  std::string reason;
  if (!CopyInto(db, tmp, reason)) {
    Log::Warning("Prefs store backup of " + file.string() + " failed: " + reason);
    return;
  }
  std::error_code ec;
  for (int i = kBackupCount - 1; i >= 1; --i)
    if (fs::exists(BackupPath(file, i), ec))
      fs::rename(BackupPath(file, i), BackupPath(file, i + 1), ec);
  fs::rename(tmp, BackupPath(file, 1), ec);
  if (ec) RemoveQuietly(tmp);
  SyncFolder(file);
}

// Nothing was written since the newest backup was taken: another copy would cost its
// syncs and push out an older, different backup for a duplicate. Writes land in the file or
// its -wal, so their times tell; asked before opening, which makes a -wal of its own.
bool BackupIsCurrent(const fs::path& file) {
  std::error_code ec;
  auto taken = fs::last_write_time(BackupPath(file, 1), ec);
  if (ec) return false;
  if (fs::last_write_time(file, ec) >= taken || ec) return false;
  fs::path walFile = WithSuffix(file, "-wal");
  auto wal = fs::last_write_time(walFile, ec);
  if (ec) return true;  // no -wal
  return wal < taken || fs::file_size(walFile, ec) == 0;
}

bool AnyBackup(const fs::path& file) {
  std::error_code ec;
  for (int i = 1; i <= kBackupCount; ++i)
    if (fs::exists(BackupPath(file, i), ec)) return true;
  return false;
}

// The file is gone or set aside: bring back the newest good backup, else start fresh.
Attempt Recreate(const fs::path& file, bool recovering) {
  fs::path tmp = WithSuffix(file, ".new-" + std::to_string(::getpid()));
  for (int i = 1; i <= kBackupCount; ++i) {
    fs::path backup = BackupPath(file, i);
    std::error_code ec;
    if (!fs::exists(backup, ec)) continue;
    std::string reason = RestoreInto(backup, tmp);
    if (!reason.empty()) {
      Log::Warning("Prefs store backup " + backup.string() + " is unusable (" + reason +
                   "); skipped");
      continue;
    }
    if (!Place(tmp, file)) return {nullptr, Health::Unusable, "cannot replace the file"};
    Attempt a = OpenExisting(file);
    if (a.health == Health::Good) Log::Info("Prefs store restored from " + backup.string());
    if (a.health != Health::Damaged) return a;
    if (!SetAside(file, a.reason)) return {nullptr, Health::Unusable, "cannot move the file"};
  }
  if (!CreateFresh(tmp) || !Place(tmp, file))
    return {nullptr, Health::Unusable,
            std::string("cannot create the file: ") + std::strerror(errno)};
  Attempt a = OpenExisting(file);
  if (a.health == Health::Good && recovering)
    Log::Info("Prefs store " + file.string() + " starts fresh");
  return a;
}

// The player's progress as it is, but nothing written back: the file is copied into
// memory and the run plays on from there.
std::unique_ptr<PrefsStore::Impl> ReadOnlyCopy(sqlite3* file, const fs::path& path,
                                               std::string& reason) {
  sqlite3* mem = nullptr;
  bool ok = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* copy = sqlite3_backup_init(mem, "main", file, "main");
    ok = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(copy) != SQLITE_OK) ok = false;
    if (!ok) reason = sqlite3_errmsg(mem);
  }
  sqlite3_close(file);
  if (!ok) {
    sqlite3_close(mem);
    return nullptr;
  }
  auto impl = PrefsStore::Impl::Make(mem, {}, reason);
  if (!impl) return nullptr;
  Log::Warning("Prefs store " + path.string() +
               " is read-only: progress will not be saved this run");
  return impl;
}

std::unique_ptr<PrefsStore> InMemoryInstead(const fs::path& file, const std::string& reason) {
  Log::Error("Prefs store cannot use " + file.string() + " (" + reason +
             "); settings are kept in memory for this run");
  return PrefsStore::OpenInMemory();
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
  if (file.empty()) return InMemoryInstead(file, "no file name");
  std::error_code ec;
  fs::path folder = file.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) return InMemoryInstead(file, "cannot create its folder: " + ec.message());

  bool backupCurrent = BackupIsCurrent(file);
  Attempt a = OpenExisting(file);
  // A restored or fresh file is not what the newest backup holds.
  if (a.health == Health::Missing || a.health == Health::Damaged) backupCurrent = false;
  if (a.health == Health::Missing) {
    if (AnyBackup(file)) Log::Warning("Prefs store " + file.string() + " is missing");
    a = Recreate(file, AnyBackup(file));
  } else if (a.health == Health::Damaged) {
    if (!SetAside(file, a.reason)) return InMemoryInstead(file, "cannot move the damaged file");
    a = Recreate(file, true);
  }
  if (a.health == Health::ReadOnly) {
    std::string reason;
    if (auto impl = ReadOnlyCopy(a.db, file, reason))
      return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    return InMemoryInstead(file, "read-only, and cannot be read: " + reason);
  }
  if (a.health != Health::Good) return InMemoryInstead(file, a.reason);

  if (!backupCurrent) RotateBackups(a.db, file);
  std::string reason;
  auto impl = Impl::Make(a.db, file, reason);
  if (!impl) return InMemoryInstead(file, reason);
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

}  // namespace engine

namespace engine {
namespace {

// A "file:" URI for SQLite: everything but unreserved characters and '/' percent-encoded.
std::string FileUri(const fs::path& file, std::string_view query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::OpenReadOnly(const fs::path& file, std::string& reason) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    reason = "no such file";
    return nullptr;
  }
  if (!fs::is_regular_file(status)) {
    reason = "not a regular file";
    return nullptr;
  }
  if (fs::file_size(file, ec) == 0 && !ec) {
    reason = "empty file";
    return nullptr;
  }
  std::string header = ReadHeader(file);
  if (header.empty()) {
    reason = "cannot read the file";
    return nullptr;
  }
  if (header.size() < kHeaderSize || header.compare(0, 16, std::string("SQLite format 3\0", 16))) {
    reason = "not a database";
    return nullptr;
  }
  if (int id = HeaderInt(header, 68); id != kApplicationId) {
    reason = Foreign(id).reason;
    return nullptr;
  }

  // A store closed cleanly has no journal beside it: read it as a file that does not change,
  // so SQLite leaves no -wal and -shm of its own behind (the game only writes the main file
  // when it checkpoints, which a starting game does not do). With a journal there (the game is
  // running, or stopped without closing) read through it, since it holds the newest values.
  bool journal =
      fs::exists(WithSuffix(file, "-wal"), ec) || fs::exists(WithSuffix(file, "-shm"), ec);
  fs::path absolute = fs::absolute(file, ec);
  std::string uri = FileUri(ec ? file : absolute, journal ? "mode=ro" : "immutable=1");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Attempt a{db, Health::Good, {}};
  if (rc != SQLITE_OK) {
    a = Failed(db, rc, "cannot open");
  } else {
    Harden(db);
    a = Inspect(db);
  }
  if (a.health != Health::Good) {
    sqlite3_close(db);
    reason = a.reason;
    return nullptr;
  }
  auto impl = Impl::Make(db, file, reason);
  if (!impl) return nullptr;
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

}  // namespace engine
