#include "game/battle/souls/StatShow.h"

#include <cmath>
#include <cstdio>

#include "game/battle/souls/LabelLook.h"
#include "game/framework/VornEventClient.h"
#include "game/framework/VornObjectPool.h"
#include "game/rules/PowerRules.h"

namespace game {

BX_REGISTER(StatShow, Vorn::VornBehaviour, BX_FIELD(textLabel), BX_FIELD(WeaponColor),
            BX_FIELD(MonsterColor), BX_FIELD(timeAnimationFade), BX_FIELD(timeAnimationReach),
            BX_FIELD(SafeWeaponColor), BX_FIELD(SafeMonsterColor), BX_FIELD(markLabel),
            BX_FIELD(markBeaten), BX_FIELD(markDeadly), BX_FIELD(markPlayer), BX_FIELD(markBoost),
            BX_FIELD(markTrap), BX_FIELD(markGlyphWidth), BX_FIELD(markGap));

namespace {
constexpr float kCountInterval = 0.02f;
}

void StatShow::Init(Vorn::VornBehaviour* soul, const SoulData& record) {
  StopCount();
  for (engine::TextLabel3D* label : {textLabel.Get(), markLabel.Get()}) {
    if (!label) continue;
    GetWorld().Tweens().Kill(label);
    label->SetAlpha(1);
  }
  m_soul = soul;
  m_type = record.type;
  m_operation = record.operation;
  statReach = soul ? record.stat : 0.0f;
  SetStat(statReach);
}

std::string_view StatShow::GetOperation(SoulData::OperationType operation) {
  using Op = SoulData::OperationType;
  switch (operation) {
    case Op::Multiplication:
      return "x";
    case Op::Summation:
      return "+";
    case Op::Division:
      return "\xC3\xB7";  // U+00F7
    case Op::Subtraction:
      return "-";
    default:
      return "";
  }
}

void StatShow::FormatNumber(float value, std::string& out) {
  // Through double and printf, not an int cast: a huge or non-finite power must not be
  // undefined behaviour. Adding 0.0 turns the -0 of trunc(-0.5) into 0.
  char buffer[64];
  double whole = std::trunc(static_cast<double>(value)) + 0.0;
  int n = std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  out.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void StatShow::SetStat(float value) {
  stat = value;
  if (!m_soul.Get()) return;
  using Type = SoulData::SoulType;
  LabelLook* look = LabelLook::Instance;
  const bool safe = look && look->SafePalette();
  const engine::Color& monster = safe ? SafeMonsterColor : MonsterColor;
  const engine::Color& ours = safe ? SafeWeaponColor : WeaponColor;
  const engine::Color* color = nullptr;
  bool withOperation = false;
  switch (m_type) {
    case Type::Commander:
    case Type::Boss:
      color = &monster;
      break;
    case Type::Player:
      color = &ours;
      // Every enemy's shape follows the number the player sees on his commander.
      if (look) look->SetPlayerPower(stat);
      break;
    case Type::Weapon:
    case Type::Shield:
      color = &ours;
      withOperation = true;
      break;
    case Type::Trap:
      color = &monster;
      withOperation = true;
      break;
    default:
      return;  // None, Chest, Girl, Key: left as they are
  }
  m_lookVersion = look ? look->Version() : 0;
  engine::TextLabel3D* label = textLabel.Get();
  if (!label) return;
  // Only the colour's hue comes from the side: a fade in progress keeps its alpha.
  label->SetColor({color->r, color->g, color->b, label->Alpha()});
  FormatNumber(stat, m_text);
  if (withOperation) m_text.insert(0, GetOperation(m_operation));
  label->SetText(m_text);
  PlaceMark(*color);
}

std::string_view StatShow::Mark(float shown) const {
  using Type = SoulData::SoulType;
  switch (m_type) {
    case Type::Commander:
    case Type::Boss: {
      LabelLook* look = LabelLook::Instance;
      if (!look || !look->HasPlayerPower()) return {};
      return PlayerAttacks(look->PlayerPower(), shown) ? markBeaten : markDeadly;
    }
    case Type::Player:
      return markPlayer;
    case Type::Weapon:
    case Type::Shield:
      return markBoost;
    case Type::Trap:
      return markTrap;
    default:
      return {};
  }
}

void StatShow::PlaceMark(engine::Color color) {
  engine::TextLabel3D* mark = markLabel.Get();
  engine::TextLabel3D* label = textLabel.Get();
  if (!mark || !label) return;
  mark->SetText(Mark(stat));
  mark->SetColor({color.r, color.g, color.b, label->Alpha()});
  // Just left of the number, whatever its width: the digits (and signs) of the label's font
  // are about as wide as each other, so the count of characters gives the width.
  std::size_t chars = 0;
  for (unsigned char c : m_text)
    if ((c & 0xC0) != 0x80) ++chars;
  const float halfWidth = 0.5f * static_cast<float>(chars) * markGlyphWidth * label->fontSize;
  engine::SceneNode* at = mark->Node();
  engine::Vec3 p = at->LocalPosition();
  const engine::Vec3 numberAt = label->Node()->LocalPosition();
  at->SetLocalPosition({numberAt.x - halfWidth - markGap, p.y, p.z});
}

const std::string& StatShow::MarkText() const {
  static const std::string none;
  engine::TextLabel3D* mark = markLabel.Get();
  return mark ? mark->text : none;
}

void StatShow::LateUpdate() {
  LabelLook* look = LabelLook::Instance;
  const std::uint32_t version = look ? look->Version() : 0;
  if (version != m_lookVersion && m_soul.Get()) SetStat(stat);
}

void StatShow::ReachStat(float newStat) {
  StopCount();
  statReach = newStat;
  if (stat == statReach) return;
  float d = statReach - stat;
  float direction = d > 0 ? 1.0f : -1.0f;
  float rate = std::fabs(d) / timeAnimationReach;
  Vorn::VornEventClient* client = Vorn::VornEventClient::Instance;
  std::uint32_t ticket = m_countTicket;
  if (client && std::isfinite(rate)) {
    engine::Ref<StatShow> self(this);
    // Direction and rate stay on the label: a capture this small needs no heap.
    m_countDirection = direction;
    m_countRate = rate;
    m_count = client->OnUpdateAction(
        [self, ticket](float interval, float process, float) {
          if (StatShow* label = self.Get())
            label->Step(ticket, label->m_countDirection, label->m_countRate, interval, process);
        },
        kCountInterval, timeAnimationReach, 0);
  }
  // No client, or no time to count in: show the value at once.
  if (!m_count.IsRunning()) SetStat(statReach);
}

void StatShow::Step(std::uint32_t ticket, float direction, float rate, float interval,
                    float process) {
  if (ticket != m_countTicket) return;  // a count that was stopped or replaced
  float move = rate * interval;
  if (process <= 0 || std::fabs(statReach - stat) <= move)
    stat = statReach;
  else
    stat += direction * move;
  if (process <= 0) m_count = {};
  SetStat(stat);
}

void StatShow::StopCount() {
  ++m_countTicket;
  if (m_count.IsRunning()) {
    if (Vorn::VornEventClient* client = Vorn::VornEventClient::Instance)
      client->StopRoutineAt(m_count);
  }
  m_count = {};
}

void StatShow::Remove() {
  StopCount();
  if (m_type == SoulData::SoulType::Player && m_soul.Get())
    if (LabelLook* look = LabelLook::Instance) look->ForgetPlayer();
  m_soul = nullptr;
  // Off the soul first: the soul may go back to the pool now, and the fade and the recycle must
  // not go with it.
  SetParentNode(nullptr);
  for (engine::TextLabel3D* label : {textLabel.Get(), markLabel.Get()}) {
    if (!label) continue;
    engine::TweenManager& tweens = GetWorld().Tweens();
    tweens.Kill(label);
    tweens.To(
        label, [label] { return label->Alpha(); }, [label](float a) { label->SetAlpha(a); }, 0.0f,
        timeAnimationFade);
  }
  WaitForSeconds([this] { Vorn::VornObjectPoolFunc::Recycle(Node()); }, timeAnimationFade);
}

void StatShow::OnDisable() {
  // Recycled (or hidden with its soul) in the middle of a count: land on the value now.
  if (m_count.IsRunning()) {
    StopCount();
    SetStat(statReach);
  }
  for (engine::TextLabel3D* label : {textLabel.Get(), markLabel.Get()})
    if (label) GetWorld().Tweens().Kill(label);
}

}  // namespace game
