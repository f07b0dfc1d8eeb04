// Opening the store file: checking it, setting a damaged one aside, restoring the newest good
// backup and rotating the backups after every good open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsCheck.h"
#include "engine/store/PrefsImpl.h"
#include "engine/store/PrefsLock.h"
#include "engine/store/PrefsRestore.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/WalCheck.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int kApplicationId = 0x42726E78;  // "Brnx"
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBackupCount = 3;
constexpr std::size_t kHeaderSize = 100;
// A store holds a few hundred small values; a file this large is not one of ours.
constexpr std::uintmax_t kMaxStoreBytes = std::uintmax_t{64} << 20;
// How long each backup is kept before the one before it may take its place: .bak1 is replaced
// on every good open, .bak2 at most once a day, .bak3 at most once a week.
constexpr std::chrono::hours kBackupKeep[kBackupCount + 1] = {
    std::chrono::hours(0), std::chrono::hours(0), std::chrono::hours(24),
    std::chrono::hours(24 * 7)};

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path r = p;
  r += std::string(suffix);
  return r;
}

fs::path BackupPath(const fs::path& file, int index) {
  return WithSuffix(file, ".bak" + std::to_string(index));
}

// A name beside `file` no other open, of this process or another, is using.
fs::path UniqueName(const fs::path& file, std::string_view tag) {
  static unsigned counter = 0;
  return WithSuffix(file, "." + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                              std::to_string(++counter));
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

void SyncFolder(const fs::path& file) {
  fs::path dir = file.parent_path();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void SyncFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// An empty file only the user can read, for SQLite to fill (its own files get 0644).
bool CreateEmpty(const fs::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void RemoveQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

std::string Errno(const std::string& doing) { return doing + ": " + std::strerror(errno); }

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

// Looks at the path without following a link, makes a regular file private to the user (when
// asked to) and reads its header: Health::Good with the header, or why the file cannot be the
// store.
Attempt LookAt(const fs::path& file, std::string& header, bool makePrivate = true) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return {nullptr, Health::Missing, {}};
    return {nullptr, Health::Unusable, Errno("cannot look at the file")};
  }
  if (S_ISLNK(st.st_mode)) return {nullptr, Health::Damaged, "a symbolic link, not a file"};
  if (!S_ISREG(st.st_mode)) return {nullptr, Health::Damaged, "not a regular file"};
  if (st.st_size == 0) return {nullptr, Health::Damaged, "empty file"};
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoreBytes)
    return {nullptr, Health::Damaged, "larger than the " + ByteSize(kMaxStoreBytes) + " limit"};
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {nullptr, Health::Unusable, Errno("cannot read the file")};
  Attempt a{nullptr, Health::Good, {}};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    a = {nullptr, Health::Damaged, "not a regular file"};
  } else {
    if (makePrivate && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    char bytes[kHeaderSize];
    ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got < 0)
      a = {nullptr, Health::Unusable, Errno("cannot read the file")};
    else
      header.assign(bytes, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return a;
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

// The header of a store of ours: Health::Good, or why not.
Attempt CheckHeader(const std::string& header) {
  if (header.size() < kHeaderSize || header.compare(0, 16, std::string("SQLite format 3\0", 16)))
    return {nullptr, Health::Damaged, "not a database"};
  // File format versions 1 (rollback journal) and 2 (WAL); SQLite would open anything newer
  // read-only, which for a file of ours only damage explains.
  for (std::size_t at : {18, 19})
    if (header[at] != 1 && header[at] != 2)
      return {nullptr, Health::Damaged,
              "unknown file format " + std::to_string(static_cast<unsigned char>(header[at]))};
  // Text encodings 1 to 3; SQLite reads others as UTF-8 but then fails to copy the file.
  if (int encoding = HeaderInt(header, 56); encoding < 1 || encoding > 3)
    return {nullptr, Health::Damaged, "unknown text encoding " + std::to_string(encoding)};
  if (int id = HeaderInt(header, 68); id != kApplicationId)
    return {nullptr, Health::Damaged,
            "not a store of this game (application id " + std::to_string(id) + ")"};
  return {nullptr, Health::Good, {}};
}

// Opens an existing store file for writing and checks it.
Attempt OpenExisting(const fs::path& file) {
  std::string header;
  Attempt look = LookAt(file, header);
  if (look.health != Health::Good) return look;
  if (Attempt h = CheckHeader(header); h.health != Health::Good) return h;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  // A sound store in a folder this user cannot write to (or a file it cannot write) is read
  // as it is, and the run plays on in memory.
  bool folderWritable = ::access(folder.c_str(), W_OK) == 0;

  sqlite3* db = nullptr;
  int rc = folderWritable ? sqlite3_open_v2(file.c_str(), &db,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
                          : SQLITE_READONLY;
  Attempt a{db, Health::Good, {}};
  if (rc != SQLITE_OK && rc != SQLITE_READONLY) {
    a = {nullptr, IsDamage(rc) ? Health::Damaged : Health::Unusable,
         "cannot open: " + Cause(db, rc)};
  } else if (rc == SQLITE_READONLY || sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    db = OpenReadOnly(file);
    if (!db) return {nullptr, Health::Unusable, "read-only, and cannot be read"};
    Harden(db);
    a = Inspect(db, false);
    if (a.health == Health::Good) a.health = Health::ReadOnly;
  } else {
    Harden(db);
    // Closing a connection checkpoints its journal into the file: not before the file is
    // known to be sound, so a damaged one is set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    a = Inspect(db, true);
  }
  if (a.health == Health::Good) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Durable on return from every write, across power loss too.
    int mode = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (mode == SQLITE_OK)
      mode = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (mode != SQLITE_OK)
      a = {nullptr, Health::Unusable, "cannot set the journal: " + Cause(db, mode)};
  }
  if (a.health != Health::Good && a.health != Health::ReadOnly) sqlite3_close(db);
  return a;
}

// A read-only check of a backup file: empty when every row verifies, else why not.
std::string CheckBackup(const fs::path& backup) {
  struct stat st {};
  if (::lstat(backup.c_str(), &st) != 0) return Errno("cannot look at it");
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoreBytes)
    return "larger than the " + ByteSize(kMaxStoreBytes) + " limit";
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(backup.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string reason;
  if (rc != SQLITE_OK) {
    reason = Cause(db, rc);
  } else {
    Harden(db);
    Attempt a = Inspect(db, false);
    if (a.health != Health::Good) reason = a.reason;
  }
  sqlite3_close(db);
  return reason;
}

// Moves `file` (and any -wal and -shm beside it) to <name>.broken-<time>, which it gives;
// empty when it cannot be moved.
fs::path SetAside(const fs::path& file, const std::string& reason) {
  fs::path base = WithSuffix(file, ".broken-" + Timestamp());
  std::error_code ec;
  for (int n = 2; Exists(base) || Exists(WithSuffix(base, "-wal")); ++n)
    base = WithSuffix(file, ".broken-" + Timestamp() + "-" + std::to_string(n));
  bool mainThere = Exists(file);
  if (mainThere) {
    // rename moves a link itself, never what it points to.
    fs::rename(file, base, ec);
    if (ec) return {};
  }
  for (const char* side : {"-wal", "-shm"}) {
    fs::path from = WithSuffix(file, side);
    if (!Exists(from)) continue;
    fs::rename(from, WithSuffix(base, side), ec);
    if (ec) {
      fs::remove(from, ec);
      if (ec && !mainThere) return {};
    }
  }
  SyncFolder(file);
  Log::Warning("Prefs store " + file.string() + " is damaged (" + reason + "); moved aside to " +
               base.string());
  return base;
}

// A -wal left without its database would be replayed into a new one: move it aside first.
bool ClearOrphans(const fs::path& file) {
  if (Exists(file)) return true;
  if (Exists(WithSuffix(file, "-wal")) || Exists(WithSuffix(file, "-shm")))
    return !SetAside(file, "journal without its database").empty();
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

// Runs each statement of `sql`; false with the cause, read before the statement is finalized
// (which clears the system error behind it).
bool RunAll(sqlite3* db, const std::string& sql, std::string& reason) {
  const char* next = sql.c_str();
  while (next && *next) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, next, -1, &stmt, &next);
    if (rc == SQLITE_OK && stmt) {
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) reason = Cause(db, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// A store at `tmp`, empty or filled by `fill` in the same transaction; empty, or why it could
// not be made.
std::string CreateFresh(const fs::path& tmp,
                        const std::function<bool(sqlite3*, std::string&)>& fill = nullptr) {
  if (!CreateEmpty(tmp)) return Errno("cannot create " + tmp.string());
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string reason;
  if (rc != SQLITE_OK) {
    reason = Cause(db, rc);
  } else {
    std::string sql =
        "PRAGMA synchronous=FULL; BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kPrefsSchemaVersion) + "; " + kPrefsSchema + ";";
    if (RunAll(db, sql, reason) && (!fill || fill(db, reason))) RunAll(db, "COMMIT", reason);
  }
  sqlite3_close(db);
  if (!reason.empty()) {
    RemoveQuietly(tmp);
    return "cannot write " + tmp.string() + ": " + reason;
  }
  return reason;
}

// Writes a compact copy of `db` to `to` (a fresh name); never copies the live file.
bool CopyInto(sqlite3* db, const fs::path& to, std::string& reason) {
  if (!CreateEmpty(to)) {
    reason = Errno("cannot create " + to.string());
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
    reason = "cannot write " + to.string() + ": " + Cause(db, rc);
    RemoveQuietly(to);
    return false;
  }
  SyncFile(to);
  return true;
}

std::chrono::system_clock::duration Age(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return {};
  auto made = std::chrono::system_clock::from_time_t(st.st_mtime);
  auto age = std::chrono::system_clock::now() - made;
  // A copy dated in the future (the clock was wrong) counts by its distance.
  return age < age.zero() ? -age : age;
}

// After a good open: the new copy becomes .bak1; the older ones move down only once they have
// been kept long enough, and only when they verify, so a run of launches within a day replaces
// just .bak1 and each backup stays older than the one before it.
void RotateBackups(sqlite3* db, const fs::path& file) {
  fs::path tmp = UniqueName(file, "bak-tmp");
  std::string reason;
  if (!CopyInto(db, tmp, reason)) {
    Log::Warning("Prefs store backup of " + file.string() + " failed: " + reason);
    return;
  }
  std::error_code ec;
  for (int i = kBackupCount; i >= 2; --i) {
    fs::path older = BackupPath(file, i), newer = BackupPath(file, i - 1);
    if (!Exists(newer)) continue;
    if (Exists(older) && Age(older) < kBackupKeep[i]) continue;
    if (!CheckBackup(newer).empty()) continue;  // a damaged copy never moves down
    fs::rename(newer, older, ec);
  }
  fs::rename(tmp, BackupPath(file, 1), ec);
  if (ec) {
    Log::Warning("Prefs store backup of " + file.string() + " failed: " + ec.message());
    RemoveQuietly(tmp);
  }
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
  for (int i = 1; i <= kBackupCount; ++i)
    if (Exists(BackupPath(file, i))) return true;
  return false;
}

// The file is gone, or set aside at `damaged`: a new store of every row that still verifies
// there, with the rest taken from the backups.
Attempt Recreate(const fs::path& file, const fs::path& damaged) {
  std::vector<fs::path> backups;
  for (int i = 1; i <= kBackupCount; ++i)
    if (Exists(BackupPath(file, i))) backups.push_back(BackupPath(file, i));
  fs::path tmp = UniqueName(file, "new");
  std::function<bool(sqlite3*, std::string&)> fill;
  if (!damaged.empty() || !backups.empty())
    fill = [&](sqlite3* db, std::string& reason) {
      return RestoreRows(damaged, backups, db, reason);
    };
  if (std::string reason = CreateFresh(tmp, fill); !reason.empty())
    return {nullptr, Health::Unusable, reason};
  if (!Place(tmp, file)) return {nullptr, Health::Unusable, Errno("cannot put the file in place")};
  return OpenExisting(file);
}

// SQLite opens a journal through a link and fails on a folder or FIFO: anything but a plain
// file beside the store is moved out of the way first. False when it cannot be.
bool ClearOddJournals(const fs::path& file) {
  for (const char* side : {"-wal", "-shm"}) {
    fs::path journal = WithSuffix(file, side);
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    fs::path aside = WithSuffix(journal, ".broken-" + Timestamp());
    std::error_code ec;
    fs::rename(journal, aside, ec);
    if (ec) return false;
    Log::Warning("Prefs store journal " + journal.string() + " is " +
                 (S_ISLNK(st.st_mode)   ? "a symbolic link"
                  : S_ISDIR(st.st_mode) ? "a folder"
                                        : "not a regular file") +
                 "; moved aside to " + aside.string());
  }
  return true;
}

// SQLite replays a journal up to its first bad frame and drops the rest silently: say how much
// that is, and keep a copy of the journal as it was.
void WarnOfDamagedJournal(const fs::path& file) {
  fs::path walFile = WithSuffix(file, "-wal");
  WalReport wal = CheckWal(walFile);
  if (wal.droppedCommits == 0) return;
  fs::path copy = WithSuffix(walFile, ".broken-" + Timestamp());
  std::error_code ec;
  fs::copy_file(walFile, copy, ec);
  Log::Warning("Prefs store journal " + walFile.string() + " is damaged at frame " +
               std::to_string(wal.badFrame) +
               (wal.droppedCommits == 1 ? std::string(": the last saved change is lost")
                                        : ": the last " + std::to_string(wal.droppedCommits) +
                                              " saved changes are lost") +
               (ec ? std::string() : " (a copy is kept as " + copy.string() + ")"));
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

sqlite3* OpenMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db, kPrefsSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

void PrefsStore::Impl::Recover(const std::string& why) {
  Finalize();
  // The damaged file is set aside as it is: no checkpoint into it on close.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  db = nullptr;
  Attempt a{nullptr, Health::Unusable, "cannot move the damaged file"};
  if (fs::path aside = SetAside(path, why); !aside.empty()) a = Recreate(path, aside);
  std::string reason = a.reason;
  if (a.health == Health::Good) {
    db = a.db;
    if (Prepare(reason)) return;
    Finalize();
    sqlite3_close(db);
  }
  Log::Error("Prefs store cannot use " + path.string() + " (" + reason +
             "); settings are kept in memory for this run");
  path.clear();
  db = OpenMemory();
  if (!db || !Prepare(reason)) {
    Log::Error("Prefs store: cannot create an in-memory store: " + reason);
    std::abort();
  }
}

void PrefsStore::Impl::TakeBackup() {
  if (path.empty() || sqlite3_db_readonly(db, "main") == 1) return;
  if (depth > 0) {
    backupWanted = true;
    return;
  }
  backupWanted = false;
  if (BackupIsCurrent(path)) return;
  Attempt a = Inspect(db, true);
  if (a.health == Health::Damaged) {
    Recover(a.reason);
    if (path.empty()) return;
  } else if (a.health != Health::Good) {
    Log::Warning("Prefs store backup of " + path.string() + " skipped: " + a.reason);
    return;
  }
  RotateBackups(db, path);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file, std::string& error) {
  error.clear();
  if (file.empty()) return InMemoryInstead(file, "no file name");
  std::error_code ec;
  fs::path folder = file.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) return InMemoryInstead(file, "cannot create its folder: " + ec.message());
  int lock = LockStore(file, error);
  if (lock == -1) return nullptr;
  auto unlockInstead = [&](const std::string& reason) {
    if (lock >= 0) ::close(lock);
    return InMemoryInstead(file, reason);
  };

  if (!ClearOddJournals(file)) return unlockInstead("cannot move its journal out of the way");
  bool backupCurrent = BackupIsCurrent(file);
  WarnOfDamagedJournal(file);
  Attempt a = OpenExisting(file);
  // A restored or fresh file is not what the newest backup holds.
  if (a.health == Health::Missing || a.health == Health::Damaged) backupCurrent = false;
  if (a.health == Health::Missing) {
    if (AnyBackup(file)) Log::Warning("Prefs store " + file.string() + " is missing");
    a = Recreate(file, {});
  } else if (a.health == Health::Damaged) {
    fs::path aside = SetAside(file, a.reason);
    if (aside.empty()) return unlockInstead("cannot move the damaged file");
    a = Recreate(file, aside);
  }
  if (a.health == Health::ReadOnly) {
    std::string reason;
    if (auto impl = ReadOnlyCopy(a.db, file, reason)) {
      impl->lockFd = lock;  // still one game per data folder
      return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    }
    return unlockInstead("read-only, and cannot be read: " + reason);
  }
  if (a.health != Health::Good) return unlockInstead(a.reason);

  if (!backupCurrent) RotateBackups(a.db, file);
  std::string reason;
  auto impl = Impl::Make(a.db, file, reason);
  if (!impl) return unlockInstead(reason);
  impl->lockFd = lock;
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
  std::string error;
  auto store = Open(file, error);
  return store ? std::move(store) : InMemoryInstead(file, error);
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
  std::string header;
  Attempt look = LookAt(file, header, false);
  if (look.health == Health::Good) look = CheckHeader(header);
  if (look.health != Health::Good) {
    reason = look.health == Health::Missing ? "no such file" : look.reason;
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
    a = {nullptr, IsDamage(rc) ? Health::Damaged : Health::Unusable,
         "cannot open: " + Cause(db, rc)};
  } else {
    Harden(db);
    a = Inspect(db, false);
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
