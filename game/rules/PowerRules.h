#pragma once
// The player's power arithmetic, one code path for the battle and the level
// tools. Powers are 32-bit floats and are never rounded: a /2 trap on 5
// leaves 2.5, which beats an enemy of 2 although both labels read 2 (labels
// truncate toward zero).
#include "game/level/SoulData.h"

namespace game {

// x, +, / or - w. None, a value outside the operations, and a division by 0
// leave the power as it is (a /0 item would otherwise make it infinite, or
// NaN from 0, and win or lose everything after it).
float ApplyOperation(float power, SoulData::OperationType operation, float w);

// A weapon or shield taken: its operation on the power. Nothing here kills:
// a subtraction may leave 0 or less, and the player plays on.
float ApplyWeapon(float power, SoulData::OperationType operation, float w);

// A trap stepped into. Returns false when it kills the player: a
// subtraction of at least the whole power. A division trap divides (by 0:
// nothing); traps that multiply or add do nothing but hurt.
bool ApplyTrap(float& power, SoulData::OperationType operation, float w);

// A duel: the player attacks only with strictly more power, and then takes
// the enemy's power into his own; otherwise the enemy attacks. The victim is
// dealt the attacker's power and dies when its power minus that is 0 or
// less, so a tie or less kills the player. A player below zero who attacks
// an enemy further below zero leaves him standing (and ends lower himself);
// a NaN power survives the enemy's attack unchanged.
enum class DuelResult { EnemyDies, PlayerDies, BothStand };
DuelResult ResolveDuel(float& power, float enemy);

// Who strikes in a duel: the player only with strictly more power.
bool PlayerAttacks(float power, float enemy);
// Damage that leaves nothing kills; damage never lowers a survivor's power.
bool DamageKills(float power, float damage);

// The duel as the player sees it: false when it kills him.
bool ApplyDuel(float& power, float enemy);

// What a label shows: the power truncated toward zero.
int ShownPower(float power);

}  // namespace game
