#pragma once
// Escape on a desktop, the back key on a phone, the browser's back on the
// web. A screen with a back or close action adds a handler, with the order
// it is drawn in (its canvas's sort order): a press goes to the highest
// order first, and among equal orders to the newest, so the popup on top
// answers first whichever opened last. A handler that returns false (its
// screen is not shown) passes the press on. When no handler takes it, the
// app asks to quit.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class BackKeyHandlers {
 public:
  using Handler = std::function<bool()>;
  // Returns an id for Remove.
  int Add(Handler handler, int order = 0) {
    auto at = m_handlers.begin();
    while (at != m_handlers.end() && at->order <= order) ++at;
    m_handlers.insert(at, {++m_lastId, order, std::move(handler)});
    return m_lastId;
  }
  void Remove(int id) {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
      if (it->id == id) {
        m_handlers.erase(it);
        return;
      }
  }
  // True when a screen took the press.
  bool Press() {
    for (std::size_t i = m_handlers.size(); i-- > 0;)
      if (i < m_handlers.size() && m_handlers[i].handler && m_handlers[i].handler()) return true;
    return false;
  }
  std::size_t Count() const { return m_handlers.size(); }

 private:
  struct Entry {
    int id;
    int order;
    Handler handler;
  };
  std::vector<Entry> m_handlers;  // lowest order first; equal orders oldest first
  int m_lastId = 0;
};

// The process-wide handlers the window backend presses.
inline BackKeyHandlers& BackKey() {
  static BackKeyHandlers handlers;
  return handlers;
}

// One handler held for as long as its owner lives (a screen's member): set
// once, removed by the destructor, so a destroyed screen is never called.
class BackKeyHook {
 public:
  BackKeyHook() = default;
  BackKeyHook(const BackKeyHook&) = delete;
  BackKeyHook& operator=(const BackKeyHook&) = delete;
  ~BackKeyHook() { Reset(); }

  void Set(BackKeyHandlers::Handler handler, int order) {
    Reset();
    m_id = BackKey().Add(std::move(handler), order);
  }
  void Reset() {
    if (m_id) BackKey().Remove(m_id);
    m_id = 0;
  }
  bool IsSet() const { return m_id != 0; }

 private:
  int m_id = 0;
};

}  // namespace engine
