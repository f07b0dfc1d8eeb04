/*
 * Builds the scene the flow tests play in and turns a test's wishes into engine input and stepped
 * time. Setup makes fighter templates, camera rig, level list, input surface and controller; a
 * test then starts a level and drags in screen pixels, so a drop passes through the pointer queue
 * as a user's would. Helpers step the world themselves and return once play has settled or their
 * time is up. They assert nothing, so the outcome is the test's to check.
 */
#include "FlowFixture.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/StateBehaviours.h"

namespace flowtest {

using engine::SceneNode;
using engine::Vec3;

namespace {

constexpr int kFloorLayer = 8;
constexpr int kPlayerLayer = 9;

// Idle until "Attack"; the attack lasts 0.5 s and lands one finishing hit
// half way, then goes back to idle, where the attack completes.
std::shared_ptr<engine::AnimatorController> FighterMachine() {
  auto m = std::make_shared<engine::AnimatorController>();
  m->name = "TestFighter";
  for (const char* p : {"Idle", "Attack", "Win", "Give", "Run", "Cry"})
    m->AddParameter(p, engine::AnimatorParameterType::Bool);
  m->AddParameter("IdleType", engine::AnimatorParameterType::Int);
  m->AddParameter("AttackType", engine::AnimatorParameterType::Int);
  int idle = m->AddState("Idle");
  int attack = m->AddState("Attack", nullptr, 2, false);
  m->AddState("Start");
  auto hits = std::make_unique<game::AttackBehaviour>();
  game::HitAttack hit;
  hit.percent = 0.5f;
  hit.force = {50, 20, 0};
  hit.forceAttackMode = game::RagDoll::ForceAttackMode::Complete;
  hits->HitAttacks.push_back(hit);
  m->states[static_cast<std::size_t>(attack)].behaviours.push_back(std::move(hits));
  // The attack can start from any state once its flag is true, while the way back below has no
  // condition and waits for the attack to play through (exit time 1).
  auto& go = m->AddTransition(engine::AnimatorTransition::kAnyState, attack);
  go.conditions.push_back({m->FindParameter("Attack"), engine::ConditionMode::True, 0});
  auto& back = m->AddTransition(attack, idle);
  back.hasExitTime = true;
  back.exitTime = 1;
  m->SortTransitions();
  return m;
}

// Makes a fighter template under the world's storage node. The box is 1.6 high and centred at 0.8,
// so it stands on the node's origin; DropOn presses at that same 0.8, and the two must change
// together.
template <class T>
SceneNode* Fighter(engine::World& world, const char* name, int layer) {
  SceneNode* t = world.CreateNode(name, &world.Storage());
  t->SetLayer(layer);
  auto* box = t->AddComponent<engine::BoxCollider>();
  box->size = {0.8f, 1.6f, 0.8f};
  box->center = {0, 0.8f, 0};
  T* fighter = t->AddComponent<T>();
  SceneNode* model = world.CreateNode("Model", t);
  auto* animator = model->AddComponent<engine::Animator>();
  animator->controller = "TestFighter";
  fighter->m_stateMachine = animator;
  return t;
}

}  // namespace

// The order matters: the base setup comes before any use of the catalogue and map, and the
// controller is added last, when the rig, tutorial, levels and screens it works with are in place.
void FlowTest::SetUp() {
  engine::Layers::SetName(kFloorLayer, "Floor");
  engine::Layers::SetName(kPlayerLayer, "Player");
  world.System<engine::AnimationSystem>().AddController(FighterMachine());
  FieldTest::SetUp();
  catalogue->Floor->SetLayer(kFloorLayer);
  catalogue->Floor->GetComponent<engine::BoxCollider>()->center = {0, 1, 0};
  catalogue->Players = {Fighter<game::Player>(world, "Player", kPlayerLayer)};
  catalogue->Monsters = {Fighter<game::Commander>(world, "Grunt", 0),
                         Fighter<game::Commander>(world, "Boss", 0)};
  // Equal to the floorWidth of 3 that the fixture's constructor sets.
  map->CastleWidth = 3;

  SceneNode* camNode = Node("CameraGame");
  camNode->SetPosition({0, 4, -20});
  camera = camNode->AddComponent<engine::Camera>();
  // Half the view's height, so 12 world units are visible; TutorialTest's kUnit relies on that
  // number.
  camera->orthographicSize = 6;
  camera->main = true;
  rig = Node("CameraManager")->AddComponent<game::CameraManager>();
  rig->CameraGame = camera;
  Node("Tutorial")->AddComponent<game::TutorialManager>();

  SceneNode* lm = Node("LevelManager");
  // The node stays inactive until isGenerateLevel is off, so the component never becomes active
  // with the flag's default.
  lm->SetActive(false);
  levels = lm->AddComponent<game::LevelManager>();
  levels->isGenerateLevel = false;
  lm->SetActive(true);

  SceneNode* canvas = Node("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  SceneNode* surface = world.CreateNode("InputSurface", canvas);
  surface->AddComponent<engine::RectTransform>()->SetFill();
  surface->AddComponent<engine::Image>()->color = engine::Color::Clear();
  input = surface->AddComponent<game::GamePlayController>();
  // Hidden until ShowGamePlay activates it through the screens, which lets tests read its state as
  // "gameplay is shown".
  surface->SetActive(false);
  screens.surface = surface;
  world.Services().Set<game::Screens>(screens);

  gc = Node("GameController")->AddComponent<game::GameController>();
  Frames(1);
}

// The screens stay registered until the field is torn down, so anything that asks for them on the
// way out still finds them.
void FlowTest::TearDown() {
  FieldTest::TearDown();
  world.Services().Remove<game::Screens>(screens);
}

game::LevelData FlowTest::Level(int quest, std::vector<game::CastleData> castles, int power) {
  game::LevelData level;
  level.Quest = quest;
  level.PlayerStat = power;
  level.Castles = std::move(castles);
  return level;
}

void FlowTest::Start(game::LevelData level) {
  levels->MutableLevels() = {std::move(level)};
  levels->currentLevel = 1;
  gc->ResetAll();
  gc->InitLevel();
  gc->RunLevel();
  Advance(3);  // the preview pan, when there is one
}

engine::Vec2 FlowTest::ScreenOf(Vec3 world) const {
  Vec3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// A frame follows every event, so each is handled on its own. With 6 steps the moves land at 1/6,
// 2/6 and so on up to `to` itself, which means the pointer is already over the target before it is
// released.
void FlowTest::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  auto& pointer = engine::Pointer();
  pointer.Push(engine::PointerAction::Down, from);
  Frames(1);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    pointer.Push(engine::PointerAction::Move, from + (to - from) * t);
    Frames(1);
  }
  pointer.Push(engine::PointerAction::Up, to);
  Frames(1);
}

// The deadline is taken before the first 0.3 s, so that time counts toward `seconds`. A timeout
// ends the wait as quietly as success does.
void FlowTest::WaitForControl(double seconds) {
  double end = world.TimeExact() + seconds;
  Advance(0.3);  // pickups wait a frame or 0.1 s and take no control
  while (world.TimeExact() < end && gc->Started() && !gc->ControllGameEnabled()) Frames(1);
  Frames(2);
}

void FlowTest::DropOn(game::Floor* floor, double seconds) {
  game::Player* p = PlayerOf();
  // The middle of the player's collider, and below it the centre of the floor's box, which SetUp
  // puts 1 above the floor's node.
  Vec3 from = p->Node()->Position() + Vec3{0, 0.8f, 0};
  Vec3 to = floor->Node()->Position() + Vec3{0, 1, 0};
  Drag(ScreenOf(from), ScreenOf(to));
  WaitForControl(seconds);
}

}  // namespace flowtest
