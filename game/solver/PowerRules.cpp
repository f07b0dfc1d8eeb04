/*
 * Applies weapons, traps and duels to a running power, one pure float step per call. The caller
 * carries the power from one step to the next.
 */
#include "game/solver/PowerRules.h"

#include "game/level/LevelData.h"

namespace game {

using Op = SoulData::OperationType;

float ApplyWeapon(float power, Op operation, float w) {
  switch (operation) {
    case Op::Multiplication:
      return power * w;
    case Op::Summation:
      return power + w;
    case Op::Division:
      return power / w;
    case Op::Subtraction:
      return power - w;
    default:
      return power;
  }
}

// When it returns false the power is left as it was.
bool ApplyTrap(float& power, Op operation, float w) {
  switch (operation) {
    case Op::Division:
      power = power / w;
      return true;
    case Op::Subtraction:
      // The trap deals w as damage, and damage of the whole power kills.
      if (power - w <= 0) return false;
      power = power - w;
      return true;
    default:
      return true;
  }
}

// 5 against 4 wins and leaves 9, while 5 against 5 returns false. A NaN power fails the comparison
// too.
bool ApplyDuel(float& power, float enemy) {
  if (!(power > enemy)) return false;
  power = power + enemy;
  return true;
}

int ShownPower(float power) { return TruncToInt(power); }

}  // namespace game
