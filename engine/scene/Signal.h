#pragma once
// A small typed event: listeners connect with an owner and are skipped (and
// dropped) once it is gone; routines wait for the next emission.
//
//   engine::Signal<int> damaged;
//   auto token = damaged.Connect([this](int d) { hp -= d; }, this);
//   int d = (co_await damaged.Next()).value_or(0);   // inside a routine
//   damaged.Emit(3);
//
// A routine waiting on a signal resumes at the next of the frame's resume
// points after the emission, with the emitted values. When the signal itself
// goes (its behaviour destroyed) the wait ends with nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/ObjectId.h"
#include "engine/scene/Routine.h"

namespace engine {

// Names one connection; 0 is none.
using SignalToken = std::uint32_t;

template <class... T>
class Signal {
 public:
  // One waiting routine, linked into the signal while it waits.
  class Waiter {
   public:
    Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    virtual ~Waiter() { Unlink(); }
    bool Fired() const { return m_fired; }
    bool SignalGone() const { return m_gone; }

   protected:
    // Whether this emission is the one waited for (the default: any).
    virtual bool Accept(const T&...) { return true; }
    virtual void Keep(const T&...) {}
    void Link(Signal& s) {
      m_signal = &s;
      m_next = s.m_waiters;
      m_prev = nullptr;
      if (m_next) m_next->m_prev = this;
      s.m_waiters = this;
    }
    void Unlink() {
      if (!m_signal) return;
      if (m_prev)
        m_prev->m_next = m_next;
      else
        m_signal->m_waiters = m_next;
      if (m_next) m_next->m_prev = m_prev;
      m_signal = nullptr;
      m_prev = m_next = nullptr;
    }
    static bool Ready(const void* c) {
      auto* w = static_cast<const Waiter*>(c);
      return w->m_fired || w->m_gone;
    }

   private:
    friend class Signal;
    Signal* m_signal = nullptr;
    Waiter* m_prev = nullptr;
    Waiter* m_next = nullptr;
    bool m_fired = false;
    bool m_gone = false;
  };

  // co_await signal.Next(): the values of the next emission (an optional of
  // the one value, of a tuple for several, or a bool for none); empty when
  // the signal went away first.
  class Awaiter : public Waiter {
   public:
    explicit Awaiter(Signal& s) : m_target(&s) {}
    Awaiter(Awaiter&& o) noexcept : m_target(o.m_target) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
      this->Link(*m_target);
      detail::SuspendUntil(h, &Waiter::Ready, static_cast<const Waiter*>(this));
    }
    auto await_resume() {
      if constexpr (sizeof...(T) == 0) {
        return this->Fired();
      } else if constexpr (sizeof...(T) == 1) {
        return m_value ? std::optional(std::get<0>(*m_value)) : std::nullopt;
      } else {
        return m_value;
      }
    }

   protected:
    void Keep(const T&... v) override { m_value.emplace(v...); }

   private:
    Signal* m_target;
    std::optional<std::tuple<std::decay_t<T>...>> m_value;
  };

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    while (Waiter* w = m_waiters) {
      w->Unlink();
      w->m_gone = true;
    }
  }

  // The listener runs on each emission while its owner (an id, a Ref or an
  // object pointer; none: always) lives.
  template <class Owner = std::nullptr_t>
  SignalToken Connect(std::function<void(const T&...)> fn, const Owner& owner = nullptr) {
    SignalToken token = ++m_lastToken;
    m_listeners.push_back({token, OwnerId(owner), std::move(fn)});
    return token;
  }
  void Disconnect(SignalToken token) {
    for (auto& l : m_listeners)
      if (l.token == token) l.fn = nullptr;
    Compact();
  }
  // Every listener of this owner.
  void DisconnectAll(ObjectId owner) {
    for (auto& l : m_listeners)
      if (l.owner == owner) l.fn = nullptr;
    Compact();
  }
  // Every listener: a pooled object starting a new life.
  void DisconnectAll() {
    for (auto& l : m_listeners) l.fn = nullptr;
    Compact();
  }
  std::size_t ListenerCount() const {
    std::size_t n = 0;
    for (const auto& l : m_listeners) n += l.fn && (!l.owner || IsAlive(l.owner));
    return n;
  }

  Awaiter Next() { return Awaiter(*this); }

  // Calls the listeners in the order they connected (those connected during
  // the emission wait for the next), then wakes the waiting routines.
  void Emit(const T&... values) {
    ++m_emitting;
    const std::size_t n = m_listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
      Listener& l = m_listeners[i];
      if (!l.fn) continue;
      if (l.owner && !IsAlive(l.owner)) {
        l.fn = nullptr;  // its owner is gone: dropped for good
        continue;
      }
      std::function<void(const T&...)> fn = l.fn;  // a listener may disconnect itself
      fn(values...);
    }
    --m_emitting;
    Compact();
    for (Waiter* w = m_waiters; w;) {
      Waiter* next = w->m_next;
      if (!w->m_fired && w->Accept(values...)) {
        w->m_fired = true;
        w->Keep(values...);
        w->Unlink();
      }
      w = next;
    }
  }

 private:
  struct Listener {
    SignalToken token;
    ObjectId owner;
    std::function<void(const T&...)> fn;
  };
  void Compact() {
    if (m_emitting == 0) std::erase_if(m_listeners, [](const Listener& l) { return !l.fn; });
  }

  std::vector<Listener> m_listeners;
  Waiter* m_waiters = nullptr;
  SignalToken m_lastToken = 0;
  int m_emitting = 0;
};

}  // namespace engine
