#pragma once
// Where a hit pushes the body it lands on: the head, the middle or the hip
// joint, or the whole body freed and thrown (a finishing hit). Its own file,
// so the hit record and the ragdoll both name it without knowing each other.
namespace game {

enum class ForceAttackMode : int { Head = 0, Midle = 1, Hip = 2, Complete = 3 };

}  // namespace game
