#pragma once
// The floor as the souls standing on it see it. The floor behaviour derives from this, so a soul
// can hold a checked reference to its floor without the battle's floor code being in view here.
#include "game/framework/VornBehaviour.h"

namespace game {

class Floor;
class Soul;

class SoulFloor : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(SoulFloor)
 public:
  // A soul leaves the floor's list when it dies.
  virtual void RemoveSoul(Soul* soul) = 0;
  // Whether the locked-door marker is shown; a key hides it.
  virtual bool isDoorLocked() const = 0;
  virtual void SetIsDoorLocked(bool isDoorLocked) = 0;
  // The soul in list place `index` (left to right), or none.
  virtual Soul* GetSoulAt(int index) const = 0;
  // Stands the soul in its slot on this floor.
  virtual void SetSoulLocalPosition(Soul* soul) = 0;
  // The battlefield's floor behind this view; none for a stand-in.
  virtual Floor* AsFloor() { return nullptr; }
};

}  // namespace game
