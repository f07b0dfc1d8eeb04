/*
 * Stores typed rows in one SQLite table through statements that are prepared once and reused. Each
 * set writes the kind, the value and a sum over key, kind and value. The getters go through
 * Impl::Find, which checks that sum and leaves the read statement on the row for the getter to
 * read and reset. Sets and deletes go through Impl::Write, which drops them while a Scope that
 * could not start is alive. Scopes share one depth counter: the outermost is a real transaction,
 * inner ones are savepoints, and recovery or backup work put off meanwhile runs when the outermost
 * ends.
 */
#include "engine/store/PrefsStore.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/store/PrefsCheck.h"
#include "engine/store/PrefsImpl.h"

namespace engine {
namespace {

void LogFailure(sqlite3* db, const char* what) {
  Log::Error(std::string("Prefs store: ") + what + " failed: " + sqlite3_errmsg(db));
}

// An empty string_view may carry a null pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_STATIC makes SQLite keep the caller's pointer instead of copying the text, so the text
  // must stay alive until the statement has been stepped.
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

}  // namespace

// Takes ownership of `db` even on failure: a failed Prepare destroys the Impl, whose destructor
// closes the connection, so the caller must not close it again.
std::unique_ptr<PrefsStore::Impl> PrefsStore::Impl::Make(sqlite3* db, std::filesystem::path path,
                                                         std::string& reason) {
  auto impl = std::make_unique<Impl>();
  impl->db = db;
  impl->path = std::move(path);
  if (!impl->Prepare(reason)) return nullptr;
  return impl;
}

bool PrefsStore::Impl::Prepare(std::string& reason) {
  struct Statement {
    sqlite3_stmt** slot;
    const char* sql;
  };
  // BEGIN IMMEDIATE takes the write lock at once, so a busy file fails in Begin rather than at a
  // later write. The savepoints can share one name because SQLite matches the most recent one.
  const Statement statements[] = {
      {&get, "SELECT kind, value, sum FROM prefs WHERE key = ?1"},
      {&set, "INSERT OR REPLACE INTO prefs(key, kind, value, sum) VALUES(?1, ?2, ?3, ?4)"},
      {&remove, "DELETE FROM prefs WHERE key = ?1"},
      {&removeAll, "DELETE FROM prefs"},
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&savepoint, "SAVEPOINT scope"},
      {&release, "RELEASE scope"},
      {&rollbackTo, "ROLLBACK TO scope"},
  };
  // Compiling resolves table and column names, so the prefs table must exist by now; OpenInMemory
  // runs the schema first for that reason.
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
        SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

void PrefsStore::Impl::Finalize() {
  for (sqlite3_stmt** s : {&get, &set, &remove, &removeAll, &begin, &commit, &rollback, &savepoint,
                           &release, &rollbackTo}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

// The order matters: sqlite3_close refuses while statements are unfinalized, and the lock goes
// last so that no other process gets it while this connection is open.
PrefsStore::Impl::~Impl() {
  if (depth > 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  Finalize();
  sqlite3_close(db);
  if (lockFd >= 0) ::close(lockFd);
}

// On true, `get` is still on the row and the caller must reset it; on false it is already reset. A
// row that fails its check can trigger one recovery, after which the same key is read once more.
bool PrefsStore::Impl::Find(std::string_view key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    BindText(get, 1, key);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      // The type is tested first because sqlite3_column_int64 would turn a NULL or text sum into a
      // number, and that could match by chance.
      if (sqlite3_column_type(get, 2) == SQLITE_INTEGER &&
          sqlite3_column_int64(get, 2) == RowSumOfValue(key, get, 0))
        return true;
      sqlite3_reset(get);
      std::string why = "the value of \"" + PrintableKey(key) + "\" fails its check";
      if (path.empty() || attempt > 0) {
        Log::Error("Prefs store: " + why + "; the default is used");
        return false;
      }
      if (depth > 0) {
        // Not in the middle of the caller's transaction: after it ends.
        Log::Warning("Prefs store " + path.string() + ": " + why + "; the default is used");
        // Keeps just the first finding; End hands it to Recover once the transaction is closed.
        if (damage.empty()) damage = why;
        return false;
      }
      Recover(why);
      continue;
    }
    if (rc != SQLITE_DONE) LogFailure(db, "read");
    sqlite3_reset(get);
    return false;
  }
  return false;
}

// Resets and unbinds whatever the outcome, so the statement can be reused and holds no pointer
// into the caller's text.
bool PrefsStore::Impl::Exec(sqlite3_stmt* stmt, const char* what) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  LogFailure(db, what);
  return false;
}

void PrefsStore::Impl::Write(sqlite3_stmt* stmt, const char* what) {
  if (refused > 0) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return;
  }
  Exec(stmt, what);
}

// The depth grows only on success, so a failed start needs no End. From 0, an outer scope runs
// BEGIN and makes it 1; a nested one runs SAVEPOINT and makes it 2.
bool PrefsStore::Impl::Begin() {
  if (!Exec(depth == 0 ? begin : savepoint, "starting a transaction")) return false;
  ++depth;
  return true;
}

void PrefsStore::Impl::End(bool commitIt) {
  if (depth == 0) return;
  --depth;
  if (depth > 0) {
    if (!commitIt) Exec(rollbackTo, "rolling back a nested scope");
    // Needed after a rollback too: ROLLBACK TO undoes the writes but leaves the savepoint on the
    // stack.
    Exec(release, "closing a nested scope");
    return;
  }
  // Some errors make SQLite roll back by itself, hence the autocommit test: a second ROLLBACK
  // would then fail with no transaction open.
  if (!commitIt || !Exec(commit, "commit")) {
    // A failed COMMIT leaves the transaction open: undo it so nothing half lands.
    if (!sqlite3_get_autocommit(db)) Exec(rollback, "rollback");
  }
  if (!damage.empty() && !path.empty()) {
    std::string why = std::move(damage);
    // A moved-from string has no specified content, so it is cleared explicitly; otherwise the
    // next End could recover for the same finding again.
    damage.clear();
    Recover(why);
  }
  // Comes after the recovery, so the backup is not taken ahead of a repair that is already due.
  if (backupWanted) TakeBackup();
}

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  sqlite3* db = nullptr;
  std::string reason;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      sqlite3_exec(db, kPrefsSchema, nullptr, nullptr, nullptr) == SQLITE_OK) {
    if (auto impl = Impl::Make(db, {}, reason))
      return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    db = nullptr;  // Make closed it
  } else {
    // A failed open usually still yields a handle carrying the message, which must be closed; it
    // is null only when SQLite could not allocate one.
    reason = db ? sqlite3_errmsg(db) : "out of memory";
  }
  sqlite3_close(db);
  // Only when SQLite itself cannot work: nothing sensible is left to do.
  Log::Error("Prefs store: cannot create an in-memory store: " + reason);
  std::abort();
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  int result = def;
  if (!m_impl->Find(key)) return def;
  sqlite3_stmt* get = m_impl->get;
  if (sqlite3_column_int(get, 0) == static_cast<int>(PrefsKind::Int) &&
      sqlite3_column_type(get, 1) == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(get, 1);
    // A stored 3000000000 does not fit an int and gives the default instead of a wrapped number.
    if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
  }
  sqlite3_reset(get);
  return result;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  float result = def;
  if (!m_impl->Find(key)) return def;
  sqlite3_stmt* get = m_impl->get;
  if (sqlite3_column_int(get, 0) == static_cast<int>(PrefsKind::Float)) {
    int type = sqlite3_column_type(get, 1);
    // SQLite keeps a NaN as NULL.
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
      result = static_cast<float>(sqlite3_column_double(get, 1));
    else if (type == SQLITE_NULL)
      result = std::numeric_limits<float>::quiet_NaN();
  }
  sqlite3_reset(get);
  return result;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
  std::string result(def);
  if (!m_impl->Find(key)) return result;
  sqlite3_stmt* get = m_impl->get;
  if (sqlite3_column_int(get, 0) == static_cast<int>(PrefsKind::String) &&
      sqlite3_column_type(get, 1) == SQLITE_TEXT) {
    // The copy is made before the reset, which invalidates SQLite's pointer, and uses the byte
    // count, so embedded zero bytes survive.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 1));
    result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(get, 1)));
  }
  sqlite3_reset(get);
  return result;
}

// True for a verified row of whatever kind, so a getter of another type can still return its
// default for this key.
bool PrefsStore::HasKey(std::string_view key) const {
  if (!m_impl->Find(key)) return false;
  sqlite3_reset(m_impl->get);
  return true;
}

// Replaces the whole row, kind included: setting an int over a string makes GetString return its
// default from then on.
void PrefsStore::SetInt(std::string_view key, int value) {
  sqlite3_stmt* set = m_impl->set;
  BindText(set, 1, key);
  sqlite3_bind_int(set, 2, static_cast<int>(PrefsKind::Int));
  sqlite3_bind_int64(set, 3, value);
  sqlite3_bind_int64(set, 4, RowSumInt(key, static_cast<int>(PrefsKind::Int), value));
  m_impl->Write(set, "write");
}

// The sum is taken over the same widened double that is bound. Float to double is exact, so
// GetFloat narrows back to the value given.
void PrefsStore::SetFloat(std::string_view key, float value) {
  sqlite3_stmt* set = m_impl->set;
  BindText(set, 1, key);
  sqlite3_bind_int(set, 2, static_cast<int>(PrefsKind::Float));
  sqlite3_bind_double(set, 3, static_cast<double>(value));
  sqlite3_bind_int64(
      set, 4, RowSumFloat(key, static_cast<int>(PrefsKind::Float), static_cast<double>(value)));
  m_impl->Write(set, "write");
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_stmt* set = m_impl->set;
  BindText(set, 1, key);
  sqlite3_bind_int(set, 2, static_cast<int>(PrefsKind::String));
  BindText(set, 3, value);
  sqlite3_bind_int64(set, 4, RowSumText(key, static_cast<int>(PrefsKind::String), value));
  m_impl->Write(set, "write");
}

void PrefsStore::DeleteKey(std::string_view key) {
  BindText(m_impl->remove, 1, key);
  m_impl->Write(m_impl->remove, "delete");
}

void PrefsStore::DeleteAll() { m_impl->Write(m_impl->removeAll, "delete all"); }

void PrefsStore::Backup() { m_impl->TakeBackup(); }

std::filesystem::path PrefsStore::Path() const { return m_impl->path; }

PrefsStore::Scope::Scope(PrefsStore& store) : m_store(store) {
  m_open = store.m_impl->Begin();
  // Writes outside a transaction would land one by one; drop them instead.
  m_refused = !m_open;
  // A count rather than a flag, since several failed scopes can overlap; writes resume when the
  // last of them is destroyed. Until then every write to the store is dropped, whoever makes it.
  if (m_refused) ++store.m_impl->refused;
}

void PrefsStore::Scope::Commit() {
  if (!m_open) return;
  // Cleared before End, so a second Commit or the destructor does not close an outer level by
  // mistake.
  m_open = false;
  m_store.m_impl->End(true);
}

// End knows the level by depth alone, so scopes must be destroyed in the reverse order of their
// creation.
PrefsStore::Scope::~Scope() {
  if (m_open) m_store.m_impl->End(false);
  if (m_refused) --m_store.m_impl->refused;
}

}  // namespace engine
