/*
 * Computes how weapons, traps and duels change a power value. ApplyTrap and ApplyDuel change the
 * power through their reference and return false when the player dies, while ApplyWeapon returns
 * the new value.
 */
#include "game/rules/PowerRules.h"

#include "game/level/LevelData.h"  // TruncToInt

namespace game {

using Op = SoulData::OperationType;

float ApplyOperation(float power, Op operation, float w) {
  switch (operation) {
    case Op::Multiplication:
      return power * w;
    case Op::Summation:
      return power + w;
    case Op::Division:
      return w == 0 ? power : power / w;
    case Op::Subtraction:
      return power - w;
    default:
      return power;
  }
}

float ApplyWeapon(float power, Op operation, float w) {
  return ApplyOperation(power, operation, w);
}

bool ApplyTrap(float& power, Op operation, float w) {
  switch (operation) {
    case Op::Division:
      power = ApplyOperation(power, operation, w);
      return true;
    case Op::Subtraction:
      // A trap of at least the whole power deals w as damage instead; damage
      // that leaves nothing kills, and damage never lowers the power.
      if (w >= power) return !DamageKills(power, w);
      // Power 10 against 4 leaves 6; against 10 the test above returns false and the power stays
      // 10.
      power = power - w;
      return true;
    default:
      return true;
  }
}

bool PlayerAttacks(float power, float enemy) { return power > enemy; }

bool DamageKills(float power, float damage) { return power - damage <= 0; }

DuelResult ResolveDuel(float& power, float enemy) {
  // Only a strictly greater power attacks. With 10 against 4 the power first grows to 14, and that
  // sum hits the enemy. At 5 against 5 the enemy strikes and the player dies.
  if (PlayerAttacks(power, enemy)) {
    power = power + enemy;
    return DamageKills(enemy, power) ? DuelResult::EnemyDies : DuelResult::BothStand;
  }
  return DamageKills(power, enemy) ? DuelResult::PlayerDies : DuelResult::BothStand;
}

bool ApplyDuel(float& power, float enemy) {
  return ResolveDuel(power, enemy) != DuelResult::PlayerDies;
}

int ShownPower(float power) { return TruncToInt(power); }

}  // namespace game
