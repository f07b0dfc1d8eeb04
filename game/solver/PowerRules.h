#pragma once
// The player's power arithmetic, as the battle applies it. Powers are 32-bit
// floats and are never rounded: a /2 trap on 5 leaves 2.5, which beats an
// enemy of 2 although both labels read 2 (labels truncate toward zero).
#include "game/level/SoulData.h"

namespace game {

// A weapon or shield taken: x, +, / or - its number; None leaves the power.
float ApplyWeapon(float power, SoulData::OperationType operation, float w);

// A trap stepped into. Returns false when it kills the player: a
// subtraction of at least the whole power. Traps that multiply or add do
// nothing but hurt.
bool ApplyTrap(float& power, SoulData::OperationType operation, float w);

// A duel: the player attacks only with strictly more power, and then takes
// the enemy's power into his own; otherwise the enemy attacks. The victim is
// dealt the attacker's power and dies when its power minus that is 0 or
// less, so a tie or less kills the player. A player below zero who attacks
// an enemy further below zero leaves him standing (and ends lower himself);
// a NaN power survives the enemy's attack unchanged.
enum class DuelResult { EnemyDies, PlayerDies, BothStand };
DuelResult ResolveDuel(float& power, float enemy);

// The duel as the player sees it: false when it kills him.
bool ApplyDuel(float& power, float enemy);

// What a label shows: the power truncated toward zero.
int ShownPower(float power);

}  // namespace game
