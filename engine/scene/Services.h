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
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Services {
 public:
  template <class T>
  void Set(T& service) {
    for (Slot& s : m_slots) {
      if (s.type == std::type_index(typeid(T))) {
        s.object = &service;
        return;
      }
    }
    m_slots.push_back({std::type_index(typeid(T)), &service});
  }

  // Empties T's slot if it still holds `service`: an owner that leaves takes out only itself.
  template <class T>
  void Remove(const T& service) {
    for (Slot& s : m_slots)
      if (s.type == std::type_index(typeid(T)) && s.object == &service) s.object = nullptr;
  }

  template <class T>
  T* Find() const {
    for (const Slot& s : m_slots)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object);
    return nullptr;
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

  struct Slot {
    std::type_index type;
    void* object;
  };
  std::vector<Slot> m_slots;
  std::string m_contentFolder;
};

}  // namespace engine
