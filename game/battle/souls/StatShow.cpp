#include "game/battle/souls/StatShow.h"

#include <cmath>
#include <cstdio>

#include "game/framework/VornEventClient.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(StatShow, Vorn::VornBehaviour, BX_FIELD(textLabel), BX_FIELD(WeaponColor),
            BX_FIELD(MonsterColor), BX_FIELD(timeAnimationFade), BX_FIELD(timeAnimationReach));

namespace {
constexpr float kCountInterval = 0.02f;
}

void StatShow::Init(Vorn::VornBehaviour* soul, const SoulData& record) {
  StopCount();
  if (engine::TextLabel3D* label = textLabel.Get()) {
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
  const engine::Color* color = nullptr;
  bool withOperation = false;
  switch (m_type) {
    case Type::Commander:
    case Type::Boss:
      color = &MonsterColor;
      break;
    case Type::Player:
      color = &WeaponColor;
      break;
    case Type::Weapon:
    case Type::Shield:
      color = &WeaponColor;
      withOperation = true;
      break;
    case Type::Trap:
      color = &MonsterColor;
      withOperation = true;
      break;
    default:
      return;  // None, Chest, Girl, Key: left as they are
  }
  engine::TextLabel3D* label = textLabel.Get();
  if (!label) return;
  // Only the colour's hue comes from the side: a fade in progress keeps its alpha.
  label->SetColor({color->r, color->g, color->b, label->Alpha()});
  FormatNumber(stat, m_text);
  if (withOperation) m_text.insert(0, GetOperation(m_operation));
  label->SetText(m_text);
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
  m_soul = nullptr;
  // Off the soul first: the soul may go back to the pool now, and the fade and the recycle must
  // not go with it.
  SetParentNode(nullptr);
  if (engine::TextLabel3D* label = textLabel.Get()) {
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
  if (engine::TextLabel3D* label = textLabel.Get()) GetWorld().Tweens().Kill(label);
}

}  // namespace game
