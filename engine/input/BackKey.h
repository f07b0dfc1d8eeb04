#pragma once
// Escape on a desktop, the back key on a phone. A screen with a back or close
// button adds a handler while it is shown and removes it when it goes; a
// press goes to the newest handler first, and one that returns false passes
// it on to the one added before. When no handler takes it, the app asks to
// quit.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class BackKeyHandlers {
 public:
  using Handler = std::function<bool()>;
  // Returns an id for Remove.
  int Add(Handler handler) {
    m_handlers.push_back({++m_lastId, std::move(handler)});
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
    Handler handler;
  };
  std::vector<Entry> m_handlers;
  int m_lastId = 0;
};

// The process-wide handlers the window backend presses.
inline BackKeyHandlers& BackKey() {
  static BackKeyHandlers handlers;
  return handlers;
}

}  // namespace engine
