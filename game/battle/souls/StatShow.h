#pragma once
// The power number over a soul: coloured by side, with the operation's symbol for weapons,
// shields and traps, counting from one value to the next through the event client. A shape
// beside the number says the same as the colour, for eyes that cannot tell the colours apart
// and for a quick read of a floor: an enemy the player beats now (a sword) or one who beats
// him (a skull, following the player's label as it counts), the player himself, a boost, a
// trap. The colours come from the usual or the colour-blind-safe palette (LabelLook).
//
// One count runs at a time: a new value stops the count under way and starts from the number
// shown, and the last step lands on the value exactly, so overlapping counts cannot end on a
// wrong number. A label that leaves its soul (Remove) or is disabled (recycled) drops its count,
// so a respawned label never receives steps of its last life.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/TextLabel3D.h"
#include "engine/scene/Routine.h"
#include "game/framework/VornBehaviour.h"
#include "game/level/SoulData.h"

namespace game {

class StatShow : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(StatShow)
 public:
  engine::Ref<engine::TextLabel3D> textLabel;  // content
  engine::Color WeaponColor = engine::Color::White();
  engine::Color MonsterColor = engine::Color::White();
  // The colour-blind-safe pair (LabelLook::SafePalette).
  engine::Color SafeWeaponColor = engine::Color::White();
  engine::Color SafeMonsterColor = engine::Color::White();
  // The shape beside the number, right-aligned just left of it (content: the glyphs).
  engine::Ref<engine::TextLabel3D> markLabel;
  std::string markBeaten;  // an enemy the player beats now
  std::string markDeadly;  // an enemy who beats the player now
  std::string markPlayer;
  std::string markBoost;  // weapons and shields
  std::string markTrap;
  float markGlyphWidth = 0.64f;  // a character of the number, in font heights
  float markGap = 0.06f;         // world units between the shape and the number
  float timeAnimationFade = 0.3f;   // seconds
  float timeAnimationReach = 0.3f;  // seconds from one value to the next

  float stat = 0;       // shown now
  float statReach = 0;  // counting towards
  // Its height over its soul as the soul set it; a floor lifts it from there
  // when it would cover another soul's figure or label.
  float restLocalY = 0;

  // Full alpha at once, the record's stat shown without counting. The label keeps the soul
  // only to know it is still over it, and the record's kind and operation for its look.
  void Init(Vorn::VornBehaviour* soul, const SoulData& record);
  // Shows `value`: colour and text by the soul's record type; nothing once off the soul.
  void SetStat(float value);
  // Counts from the shown number to newStat over timeAnimationReach.
  void ReachStat(float newStat);
  // Leaves the soul, fades out over timeAnimationFade, then goes back to the pool.
  void Remove();

  Vorn::VornBehaviour* GetSoul() const { return m_soul.Get(); }
  bool Counting() const { return m_count.IsRunning(); }

  // The number as shown: truncated toward zero, plain digits, "-" when negative.
  static void FormatNumber(float value, std::string& out);
  static std::string_view GetOperation(SoulData::OperationType operation);

  void Awake() override {}  // no creation hook
  // Redraws when the palette or the player's shown power changed.
  void LateUpdate() override;
  void OnDisable() override;
  const std::string& MarkText() const;

 private:
  void StopCount();
  // The shape for this label now (empty when it has none).
  std::string_view Mark(float shown) const;
  void PlaceMark(engine::Color color);
  void Step(std::uint32_t ticket, float direction, float rate, float interval, float process);

  engine::Ref<Vorn::VornBehaviour> m_soul;
  SoulData::SoulType m_type = SoulData::SoulType::None;
  SoulData::OperationType m_operation = SoulData::OperationType::None;
  engine::RoutineHandle m_count;  // on the event client
  std::uint32_t m_countTicket = 0;
  float m_countDirection = 1;  // of the running count
  float m_countRate = 0;
  std::string m_text;  // scratch, kept so redraws do not allocate
  std::uint32_t m_lookVersion = 0;  // LabelLook::Version at the last redraw
};

}  // namespace game
