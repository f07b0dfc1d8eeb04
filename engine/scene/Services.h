#pragma once
// One world's services: what the app's scene builder hands the game (the content library, the
// store, audio, haptics, the content folder), kept per world so two worlds in one process never
// see each other's state. Slots are typed and hold objects the filler keeps alive:
//
//   world.Services().Set<engine::PrefsStore>(*store);
//   if (auto* store = world.Services().Find<engine::PrefsStore>()) ...
//
// Find gives nullptr for an empty slot (the caller picks its own default); Get treats an empty
// slot as a wiring fault: an error line naming the type, then abort.
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Services {
 public:
  template <class T>
  void Set(T& service) {
    const std::size_t slot = SlotOf<T>();
    if (slot >= m_objects.size()) m_objects.resize(slot + 1, nullptr);
    m_objects[slot] = &service;
  }

  // Empties T's slot if it still holds `service`: an owner that leaves takes out only itself.
  template <class T>
  void Remove(const T& service) {
    const std::size_t slot = SlotOf<T>();
    if (slot < m_objects.size() && m_objects[slot] == &service) m_objects[slot] = nullptr;
  }

  template <class T>
  T* Find() const {
    const std::size_t slot = SlotOf<T>();
    return slot < m_objects.size() ? static_cast<T*>(m_objects[slot]) : nullptr;
  }

  // The registered one, or `fallback` (a do-nothing default) when the slot is empty.
  template <class T>
  T& FindOr(T& fallback) const {
    T* found = Find<T>();
    return found ? *found : fallback;
  }

  template <class T>
  T& Get() const {
    if (T* found = Find<T>()) return *found;
    Missing(typeid(T));
  }

  // Where the game's data files (levels, skins, the template catalogue) are read from; empty
  // until the app (or a test) sets it.
  void SetContentFolder(std::string folder) { m_contentFolder = std::move(folder); }
  const std::string& ContentFolder() const { return m_contentFolder; }

 private:
  [[noreturn]] static void Missing(const std::type_info& type);
  static std::size_t NextSlot();

  // Each type gets one index, the same in every world, on its first use; a lookup is one
  // bounds check (instances are looked up every frame).
  template <class T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextSlot();
    return slot;
  }

  std::vector<void*> m_objects;
  std::string m_contentFolder;
};

}  // namespace engine
