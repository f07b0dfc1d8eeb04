#pragma once
// The persistent key-value store of ints, floats and strings. Every set is
// durable when it returns; a damaged file never stops the game (it is moved
// aside and the newest good backup, or a fresh store, takes its place).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  // Opens (creating if needed) the store file; never throws. Every row carries a checksum of
  // its key, kind and value, checked here and on every read. A damaged, zero-length, foreign or
  // non-database file, a symbolic link, or one whose rows fail their checks is moved aside with
  // its -wal/-shm (the moved name and the failing key in a warning line), then the newest
  // backup whose rows all verify is restored, or a fresh store starts. A missing file with
  // backups beside it is restored from them too. If the folder cannot be written at all, the
  // store lives in memory for this run (an error line says why).
  //
  // One process per store: the store holds a lock on <file>.lock while open. When another
  // process holds it, Open gives null and `error` says the game is already running there.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, std::string& error);
  // The same, but a store held elsewhere is replaced by memory for this run (an error line).
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<PrefsStore> OpenInMemory();
  // Opens an existing store file only to read it, for tools: nothing is moved, restored or
  // created, and every write fails. nullptr, with the reason, when the file is missing,
  // damaged, foreign or cannot be read.
  static std::unique_ptr<PrefsStore> OpenReadOnly(const std::filesystem::path& file,
                                                  std::string& reason);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A missing key, or one stored with another type, gives the default.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Groups several writes into one transaction: all land or none (rolled back if not committed
  // before destruction). A nested scope joins the outer one: its writes land only when the
  // outer commits, and an inner scope left uncommitted undoes just its own writes.
  class Scope {
   public:
    explicit Scope(PrefsStore& store);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void Commit();

   private:
    PrefsStore& m_store;
    bool m_open = false;     // our transaction or savepoint is live
    bool m_refused = false;  // it could not start, so our writes are dropped
  };

  // Copies the store to its newest backup now, when it changed since that was taken: the game
  // calls it after the first level it completes and at a clean shutdown, so that a damaged row
  // comes back from a recent copy. The rows are checked first (damage is recovered instead of
  // copied). Inside a scope it waits for the outermost scope to end. Nothing for a store in
  // memory or one opened read-only.
  void Backup();

  // The store file; empty for an in-memory store.
  std::filesystem::path Path() const;

  struct Impl;

 private:
  explicit PrefsStore(std::unique_ptr<Impl> impl);
  friend void SetPrefs(std::unique_ptr<PrefsStore> store);
  std::unique_ptr<Impl> m_impl;
};

// The process-wide store the game reads. Defaults to an in-memory store so tests and tools
// work without setup; the app installs the file store at start.
PrefsStore& Prefs();
// Takes ownership; nullptr installs a fresh in-memory store. The object Prefs() returns stays the
// same (it takes over the new store's file), so a world's services that hold it stay valid.
void SetPrefs(std::unique_ptr<PrefsStore> store);

}  // namespace engine
