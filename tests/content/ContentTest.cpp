// The shipped content/ as the game meets it: every file loads, every name the template
// catalogue and the skin catalogue give resolves to a real template, the node names the game
// attaches to are there, the gallery scenes wake without a warning, and every ragdoll comes to
// rest when let go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Gallery.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Layers.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/bodies/HitAttack.h"
#include "game/battle/bodies/RagDoll.h"
#include "game/battle/effects/FloorBreakEffect.h"
#include "game/battle/effects/PS.h"
#include "game/battle/effects/PSBloodSlash.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"
#include "game/battle/souls/Girl.h"
#include "game/battle/souls/Key.h"
#include "game/battle/souls/Player.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/battle/souls/StatShow.h"
#include "game/battle/souls/StateBehaviours.h"
#include "game/battle/souls/Trap.h"
#include "game/battle/souls/Weapon.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "support/WorldFixture.h"

using namespace engine;
using game::TemplateManager;

namespace {

// Two player templates, then six monsters. The rig test tells them apart by the "Monster" prefix,
// and the ragdoll test lays out the whole list in a row, so a longer list also needs room on that
// test's slab.
const char* const kCommanders[] = {"PlayerCommander", "PlayerGiant",   "MonsterGrunt",
                                   "MonsterBrute",    "MonsterArcher", "MonsterOrc",
                                   "MonsterKnight",   "MonsterOgre"};
// The eleven nodes that carry a body and a joint. The spelling has to match the content exactly,
// "midle" included, because the names are looked up as they stand. The ragdoll test expects the
// same number of rigid bodies.
const char* const kBones[] = {"hip",         "midle",      "head",        "LeftUpLeg",
                              "LeftLeg",     "RightUpLeg", "RightLeg",    "LeftArm",
                              "LeftForeArm", "RightArm",   "RightForeArm"};

// Gives each test a freshly loaded library, published as a service of the fixture's world so that
// code running in that world can reach the same templates the test inspects.
class ContentTest : public testsupport::WorldTest {
 protected:
  // The world is inherited, so it is built before this member and destroyed after it. The
  // reference the library takes here is therefore valid for the library's whole life.
  ContentLibrary library{world};
  bool loaded = false;

  void SetUp() override {
    // The component types are touched before Load runs, so they are known by the time the content
    // files name them. The StaticType calls below discard their result and are made only for that
    // effect. A component type that content starts to use may need a line here.
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    (void)RectTransform::StaticType();
    (void)Image::StaticType();
    (void)Text::StaticType();
    (void)Button::StaticType();
    (void)AudioSource::StaticType();
    engine::SetPrefs(nullptr);
    // The result is kept rather than asserted, so a bad file fails EveryFileLoadsWithoutAnError
    // with its list of errors, while the other tests still run on whatever did load.
    loaded = library.Load(ContentLibrary::DefaultDirectory());
    world.Services().SetContentFolder(ContentLibrary::DefaultDirectory());
    world.Services().Set<ContentLibrary>(library);
  }
  // The library is destroyed before the world, so its service entry has to go first. Otherwise the
  // world would be left holding a reference to a dead object.
  void TearDown() override { world.Services().Remove<ContentLibrary>(library); }

  // Joins the load errors one per line. An empty string means there were none, so comparing it
  // with "" both checks the load and prints the whole list on failure.
  std::string Errors() const {
    std::string out;
    for (const auto& e : library.Errors()) out += e.ToString() + "\n";
    return out;
  }

  // Looks a template up and records a failure when it is missing. It can't use ASSERT_NE because
  // it returns a value, so it still hands back null, and a caller that goes on to use the result
  // has to stop there itself.
  SceneNode* Template(const std::string& name) const {
    SceneNode* t = library.Template(name);
    EXPECT_NE(t, nullptr) << "no template " << name;
    return t;
  }

  // Keeps just the warnings and errors of a capture, one per line. Informational lines are
  // dropped, so ordinary logging doesn't fail a test that expects an empty string.
  static std::string Warnings(const LogCapture& log) {
    std::string out;
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Warning || l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
};

TEST_F(ContentTest, EveryFileLoadsWithoutAnError) {
  EXPECT_TRUE(loaded);
  // Compared as text instead of by count, so that a failure names the files at fault.
  EXPECT_EQ(Errors(), "");
}

TEST_F(ContentTest, EveryCatalogueNameIsARealTemplate) {
  // Opened before the manager exists, so that whatever is reported while the component is added
  // and its node switched on is caught.
  LogCapture log;
  SceneNode* node = Node("TemplateManager");
  node->SetActive(false);
  TemplateManager* tm = node->AddComponent<TemplateManager>();
  node->SetActive(true);
  EXPECT_FALSE(log.Contains("no template named")) << Warnings(log);

  std::vector<SceneNode*> all;
  for (auto* list : {&tm->Players, &tm->Monsters, &tm->Traps, &tm->Shields})
    for (const auto& ref : *list) all.push_back(ref.Get());
  for (const auto* single :
       {&tm->Girl, &tm->Floor, &tm->Castle, &tm->Chest, &tm->Stat, &tm->ItemSpinText,
        &tm->PSFloorBreak, &tm->Key, &tm->PSBloodSlash, &tm->SkinItemUI})
    all.push_back(single->Get());
  for (const auto& info : tm->WeaponInfos) all.push_back(info.WeaponObj.Get());
  // Two players, six monsters, three traps, three shields and ten single templates make 24, plus
  // one for each weapon; seven weapons would give 31. Adding a template to the catalogue means
  // changing this sum, and a new list or single reference must also join the loops above or it
  // goes unchecked.
  EXPECT_EQ(all.size(), 2u + 6 + 3 + 3 + 10 + tm->WeaponInfos.size());
  for (SceneNode* t : all) {
    // Null has to end the test here, since the next check reads the template's name.
    ASSERT_NE(t, nullptr);
    // The library's own template, not a placeholder of the same name.
    EXPECT_EQ(t, library.Template(t->Name())) << t->Name();
  }
}

// What each spawner casts its copy to: a template without it would spawn as nothing.
TEST_F(ContentTest, EveryCatalogueTemplateCarriesTheBehaviourItsSpawnerAsksFor) {
  SceneNode* node = Node("TemplateManager");
  TemplateManager* tm = node->AddComponent<TemplateManager>();
  struct Expect {
    const char* what;
    std::vector<SceneNode*> templates;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It lets
    // rows that ask for different component types share one array.
    bool (*has)(SceneNode&);
  };
  auto list = [](const std::vector<TemplateManager::NodeRef>& refs) {
    std::vector<SceneNode*> out;
    for (const auto& r : refs) out.push_back(r.Get());
    return out;
  };
  std::vector<SceneNode*> weapons;
  for (const auto& info : tm->WeaponInfos) weapons.push_back(info.WeaponObj.Get());
  // Shields and weapons have separate rows but both must carry Weapon. The PS row takes its two
  // templates straight from the library, as they are not among the references read from the
  // manager here. The first field only labels failures.
  const Expect table[] = {
      {"Player", list(tm->Players),
       [](SceneNode& t) { return t.GetComponent<game::Player>() != nullptr; }},
      {"Commander", list(tm->Monsters),
       [](SceneNode& t) { return t.GetComponent<game::Commander>() != nullptr; }},
      {"Trap", list(tm->Traps),
       [](SceneNode& t) { return t.GetComponent<game::Trap>() != nullptr; }},
      {"Weapon", list(tm->Shields),
       [](SceneNode& t) { return t.GetComponent<game::Weapon>() != nullptr; }},
      {"Weapon", weapons, [](SceneNode& t) { return t.GetComponent<game::Weapon>() != nullptr; }},
      {"Girl",
       {tm->Girl.Get()},
       [](SceneNode& t) { return t.GetComponent<game::Girl>() != nullptr; }},
      {"Floor",
       {tm->Floor.Get()},
       [](SceneNode& t) { return t.GetComponent<game::Floor>() != nullptr; }},
      {"Castle",
       {tm->Castle.Get()},
       [](SceneNode& t) { return t.GetComponent<game::Castle>() != nullptr; }},
      {"Chest",
       {tm->Chest.Get()},
       [](SceneNode& t) { return t.GetComponent<game::Chest>() != nullptr; }},
      {"Key", {tm->Key.Get()}, [](SceneNode& t) { return t.GetComponent<game::Key>() != nullptr; }},
      {"StatShow",
       {tm->Stat.Get()},
       [](SceneNode& t) { return t.GetComponent<game::StatShow>() != nullptr; }},
      {"FloorBreakEffect",
       {tm->PSFloorBreak.Get()},
       [](SceneNode& t) { return t.GetComponent<game::FloorBreakEffect>() != nullptr; }},
      {"PSBloodSlash",
       {tm->PSBloodSlash.Get()},
       [](SceneNode& t) { return t.GetComponent<game::PSBloodSlash>() != nullptr; }},
      {"PS",
       {library.Template("PSUpgrade"), library.Template("PSCrack")},
       [](SceneNode& t) { return t.GetComponent<game::PS>() != nullptr; }},
  };
  for (const Expect& e : table) {
    for (SceneNode* t : e.templates) {
      ASSERT_NE(t, nullptr) << e.what;
      EXPECT_TRUE(e.has(*t)) << t->Name() << " has no " << e.what;
    }
  }
  // The references the game follows are filled in.
  for (SceneNode* t : list(tm->Monsters)) {
    SCOPED_TRACE(t->Name());
    auto* c = t->GetComponent<game::Commander>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->m_stateMachine.Get(), nullptr);
    game::RagDoll* rd = c->m_ragDoll.Get();
    ASSERT_NE(rd, nullptr);
    // One pointer for each name in kBones. These are the ragdoll's own references, which can be
    // left empty even when the nodes exist, so the rig test's search by name does not replace this
    // check.
    for (auto* j :
         {&rd->hip, &rd->midle, &rd->head, &rd->LeftUpLeg, &rd->LeftLeg, &rd->RightUpLeg,
          &rd->RightLeg, &rd->LeftArm, &rd->LeftForeArm, &rd->RightArm, &rd->RightForeArm})
      EXPECT_NE(j->Get(), nullptr);
  }
  for (SceneNode* t : list(tm->Players)) {
    SCOPED_TRACE(t->Name());
    auto* p = t->GetComponent<game::Player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t->Layer(), Layers::IndexOf("Player"));  // the press ray's target
    EXPECT_EQ(p->PlayerInfos.size(), 3u);
    for (const auto& info : p->PlayerInfos) {
      ASSERT_NE(info.Get(), nullptr);
      EXPECT_NE(info->SoundAttack.Get(), nullptr);
      EXPECT_NE(info->hipBody.Get(), nullptr);
      EXPECT_NE(info->aniamtor.Get(), nullptr);
      // The three infos must point at the very ragdoll the player holds. A different one would
      // pass a null check and still leave the two sides driving separate bodies.
      EXPECT_EQ(info->ragDoll.Get(), p->m_ragDoll.Get());
    }
    EXPECT_NE(p->m_soundHurt.Get(), nullptr);
    EXPECT_NE(p->PSCry.Get(), nullptr);
    game::PlayerSkin* skin = p->m_playerSkin.Get();
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(skin->headPosition.Get(), nullptr);
    EXPECT_NE(skin->weaponRightPosition.Get(), nullptr);
    EXPECT_NE(skin->weaponLeftPosition.Get(), nullptr);
    // The material is found by this name, and the last check of this test looks up the same one.
    // Renaming it means changing the templates, the material content and both checks together.
    EXPECT_EQ(skin->materialBody, "PlayerSkin");
  }
  auto* floor = tm->Floor->GetComponent<game::Floor>();
  EXPECT_NEAR(floor->boxCollider->size.x, 3.6f, 1e-4f);
  for (auto* n : {&floor->BreakPos, &floor->DoorLocked, &floor->WallNormal, &floor->WallTop,
                  &floor->PSSelectGuide, &floor->PSSelecting})
    EXPECT_NE(n->Get(), nullptr);
  ASSERT_EQ(floor->walls.size(), 1u);
  auto* stat = tm->Stat->GetComponent<game::StatShow>();
  EXPECT_NE(stat->textLabel.Get(), nullptr);
  auto* chest = tm->Chest->GetComponent<game::Chest>();
  EXPECT_NE(chest->m_stateMachine.Get(), nullptr);
  EXPECT_NE(chest->PSCoin.Get(), nullptr);
  // The skin colour the player's parts name comes from content.
  EXPECT_NE(MaterialLibrary::Find("PlayerSkin"), nullptr);
}

TEST_F(ContentTest, EverySkinNamesRealTemplates) {
  game::SkinCatalogueLoad skins =
      game::LoadSkinCatalogue(ContentLibrary::DefaultDirectory() + "/skins.json", "skins.json");
  ASSERT_TRUE(skins.ok) << skins.error;
  for (auto* list : {&skins.catalogue.headItemDatas, &skins.catalogue.skinItemDatas,
                     &skins.catalogue.costumeItemDatas, &skins.catalogue.weaponItemDatas}) {
    std::vector<std::string> missing = game::ResolveSkinTemplates(*list, game::TemplatesOf(world));
    // front() on an empty list would be undefined, but the message after the check is evaluated
    // only when the check fails, and then at least one name is missing. Only the first missing
    // name is printed.
    EXPECT_TRUE(missing.empty()) << missing.front();
  }
}

TEST_F(ContentTest, CommandersCarryTheRigTheGameDrives) {
  for (const char* name : kCommanders) {
    SCOPED_TRACE(name);
    SceneNode* t = Template(name);
    ASSERT_NE(t, nullptr);
    auto* size = t->GetComponent<BoxCollider>();
    ASSERT_NE(size, nullptr);  // the soul's size, and what the press ray hits on the player
    EXPECT_GT(size->size.y, 1.0f);
    SceneNode* model = t->Find("Model");
    ASSERT_NE(model, nullptr);
    auto* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, "Commander");
    for (const char* b : kBones) {
      // The bones are nested at differing depths, so they are searched for by bare name below the
      // model. Find, used for "Model" and "SoundHurt", is given a path from the template's root
      // instead.
      SceneNode* bone = model->FindDeep(b);
      ASSERT_NE(bone, nullptr) << b;
      EXPECT_EQ(bone->Layer(), Layers::IndexOf("Ragdoll")) << b;
      EXPECT_NE(bone->GetComponent<RigidBody>(), nullptr) << b;
      EXPECT_NE(bone->GetComponent<ConfigurableJoint>(), nullptr) << b;
    }
    for (const char* attach : {"RightHand", "LeftHand", "Head"})
      EXPECT_NE(model->FindDeep(attach), nullptr) << attach;
    EXPECT_NE(t->Find("SoundHurt"), nullptr);
    // Hidden; shown on a boss.
    if (std::string(name).rfind("Monster", 0) == 0) {
      // Reached only for names that begin with "Monster": searching from position 0 can match
      // nowhere else, so "MonsterOrc" gives 0 and "PlayerGiant" gives npos. The player templates
      // are not asked for a crown.
      ASSERT_NE(t->FindDeep("Crown"), nullptr);
      EXPECT_FALSE(t->FindDeep("Crown")->ActiveSelf());
    }
  }
  for (const char* name : {"PlayerCommander", "PlayerGiant"}) {
    SceneNode* t = Template(name);
    EXPECT_EQ(t->Layer(), Layers::IndexOf("Player")) << name;
    // PlayerInfo0 to PlayerInfo2 are the nodes behind the three PlayerInfos entries that the
    // catalogue test counts.
    for (const char* child : {"PlayerInfo0", "PlayerInfo1", "PlayerInfo2", "PSCry"})
      EXPECT_NE(t->Find(child), nullptr) << name << " " << child;
  }
}

// The paths start below the template's root, with a slash between levels: "WallTop/FlagCool" is
// the child FlagCool of the child WallTop.
struct NodeCase {
  const char* templateName;
  std::vector<const char*> paths;
};

TEST_F(ContentTest, TemplatesHaveTheNodesTheGameNames) {
  const NodeCase cases[] = {
      {"Floor",
       {"Slab", "Walls", "Walls/Cool", "Walls/Warm", "WallNormal", "WallTop", "WallTop/FlagCool",
        "WallTop/FlagWarm", "DoorLocked", "PSSelectGuide", "PSSelecting", "BreakPos"}},
      {"Chest", {"Model", "Model/Body/Lid", "PSCoin"}},
      {"Girl", {"Model", "Model/hip"}},
      {"Key", {"Model/Spin"}},
      {"StatShow", {"Label"}},
      {"ItemSpinText", {"giftText"}},
      {"SkinItemUI",
       {"Frame", "Avatar", "ButtonCoin", "ButtonGem", "ButtonReward", "ButtonSpin", "ButtonUse",
        "ButtonRemove", "ButtonCoin/CoinText", "ButtonGem/GemText", "ButtonReward/RewardText"}},
  };
  for (const NodeCase& c : cases) {
    SceneNode* t = Template(c.templateName);
    ASSERT_NE(t, nullptr);
    for (const char* p : c.paths) EXPECT_NE(t->Find(p), nullptr) << c.templateName << ": " << p;
  }

  // The floor's collider is one storey, standing on the floor's origin; the markers start hidden.
  SceneNode* floor = Template("Floor");
  auto* box = floor->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(floor->Layer(), Layers::IndexOf("Floor"));
  // A centre at half the height puts the bottom face at the origin: a box 4 high centred at 2
  // spans 0 to 4. Code that treats a floor's position as its base and adds the height to reach the
  // top depends on this.
  EXPECT_FLOAT_EQ(box->center.y, box->size.y / 2);
  EXPECT_FALSE(floor->Find("WallTop")->ActiveSelf());
  EXPECT_FALSE(floor->Find("PSSelectGuide")->ActiveSelf());
  EXPECT_FALSE(floor->Find("PSSelecting")->ActiveSelf());

  // Souls stand on their own box collider; effects are particle systems that wait to be played.
  for (const char* soul :
       {"Chest", "Key", "Girl", "TrapSpikes", "TrapSaw", "TrapBomb", "ShieldWood", "ShieldIron",
        "ShieldGold", "WeaponSword", "WeaponAxe", "WeaponSpear", "WeaponDagger", "WeaponHammer",
        "WeaponKatana", "WeaponTrident"}) {
    SceneNode* t = Template(soul);
    ASSERT_NE(t, nullptr);
    auto* c = t->GetComponent<BoxCollider>();
    ASSERT_NE(c, nullptr) << soul;
    // The product is zero as soon as one side is, so a box that is flat along a single axis fails
    // too.
    EXPECT_GT(c->size.x * c->size.y * c->size.z, 0.0f) << soul;
  }
  for (const char* fx : {"PSBloodSlash", "PSFloorBreak", "PSUpgrade", "PSCrack"}) {
    SceneNode* t = Template(fx);
    ASSERT_NE(t, nullptr);
    auto* ps = t->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr) << fx;
    EXPECT_FALSE(ps->playOnAwake) << fx;
    // A looping effect would not end by itself once played.
    EXPECT_FALSE(ps->looping) << fx;
  }
  EXPECT_NE(Template("StatShow")->Find("Label")->GetComponent<TextLabel3D>(), nullptr);
}

// The three lists are filled in the order bools, ints, states. An empty pair of braces, as for the
// chest's ints, means there is nothing of that kind to check.
struct ControllerCase {
  const char* controller;
  std::vector<const char*> bools, ints, states;
};

TEST_F(ContentTest, ControllersHaveTheParametersAndStatesTheGameSets) {
  const ControllerCase cases[] = {
      {"Commander",
       {"Idle", "Attack", "Win", "Give", "Run", "Cry"},
       {"IdleType", "AttackType"},
       {"Idle", "Give", "Cry", "Start", "Run", "Attack", "AttackThrust", "AttackDual", "Win",
        "Dead"}},
      {"Chest", {"Open"}, {}, {"Idle", "Open"}},
      {"Girl", {}, {}, {"Idle", "Dance"}},
  };
  for (const ControllerCase& c : cases) {
    SCOPED_TRACE(c.controller);
    auto machine = library.Controller(c.controller);
    ASSERT_NE(machine, nullptr);
    // The type counts as well as the name, because SetBool and SetInteger address different kinds
    // of parameter. The index is tested first, so a missing parameter never reaches the array.
    auto has = [&](const char* p, AnimatorParameterType type) {
      int i = machine->FindParameter(p);
      return i >= 0 && machine->parameters[std::size_t(i)].type == type;
    };
    for (const char* p : c.bools) EXPECT_TRUE(has(p, AnimatorParameterType::Bool)) << p;
    for (const char* p : c.ints) EXPECT_TRUE(has(p, AnimatorParameterType::Int)) << p;
    // Zero is a valid index, the first state, so only a negative result means the state is
    // missing.
    for (const char* s : c.states) EXPECT_GE(machine->FindState(s), 0) << s;
  }
}

TEST_F(ContentTest, AttackStatesLandTheirHitsAndGoBackToIdle) {
  auto controller = library.Controller("Commander");
  ASSERT_NE(controller, nullptr);
  // One orc goes through the three attacks in turn, so each case relies on the previous one having
  // brought it back to Idle.
  SceneNode* c = library.Instantiate("MonsterOrc");
  ASSERT_NE(c, nullptr);
  Animator* a = c->Find("Model")->GetComponent<Animator>();
  using Mode = game::RagDoll::ForceAttackMode;
  struct Case {
    int attackType;
    const char* state;
    std::vector<Mode> modes;
  };
  // The dual attack is the one with two hits: the first strikes the head, and only the second is
  // the finishing kind. The order of the modes is compared as well as their number.
  for (const Case& k :
       {Case{0, "Attack", {Mode::Complete}}, Case{1, "AttackThrust", {Mode::Complete}},
        Case{2, "AttackDual", {Mode::Head, Mode::Complete}}}) {
    SCOPED_TRACE(k.state);
    // The hits as content sets them: the finishing one throws the victim.
    int index = controller->FindState(k.state);
    ASSERT_GE(index, 0);
    const game::AttackBehaviour* attack = nullptr;
    for (const auto& b : controller->states[std::size_t(index)].behaviours)
      if (auto* ab = dynamic_cast<const game::AttackBehaviour*>(b.get())) attack = ab;
    ASSERT_NE(attack, nullptr);
    std::vector<Mode> modes;
    float last = 0;
    for (const game::HitAttack& h : attack->HitAttacks) {
      modes.push_back(h.forceAttackMode);
      // Hits must come in strictly rising order, and the first later than 0. Hits at 0.3 and 0.6
      // pass, while two at 0.5 fail.
      EXPECT_GT(h.percent, last);
      EXPECT_LT(h.percent, 0.98f);  // lands before the state leaves
      last = h.percent;
    }
    EXPECT_EQ(modes, k.modes);
    // The type is set before the Attack flag, so that it is already in place when the machine
    // picks among the three attack states.
    a->SetInteger("AttackType", k.attackType);
    a->SetBool("Idle", false);
    a->SetBool("Attack", true);
    Frames(2);
    EXPECT_TRUE(a->IsInState(k.state));
    // The game clears the flag as the state begins; the swing then finishes on its own.
    a->SetBool("Attack", false);
    // Long enough for the swing and the way back. The test never sets the Idle flag again, so the
    // return has to come from the attack state ending and not from a parameter changed here.
    Advance(1.2);
    EXPECT_TRUE(a->IsInState("Idle"));
  }
  // The give and the chest's opening have the behaviours that end them.
  int give = controller->FindState("Give");
  ASSERT_GE(give, 0);
  // Exactly one behaviour is required, which also makes reading element 0 below valid. A second
  // behaviour on this state would need a search like the one for the attacks.
  ASSERT_EQ(controller->states[std::size_t(give)].behaviours.size(), 1u);
  EXPECT_NE(dynamic_cast<const game::GiveBehaviour*>(
                controller->states[std::size_t(give)].behaviours[0].get()),
            nullptr);
  auto chest = library.Controller("Chest");
  ASSERT_NE(chest, nullptr);
  int open = chest->FindState("Open");
  ASSERT_GE(open, 0);
  ASSERT_EQ(chest->states[std::size_t(open)].behaviours.size(), 1u);
  EXPECT_NE(dynamic_cast<const game::ChestBehaviour*>(
                chest->states[std::size_t(open)].behaviours[0].get()),
            nullptr);
}

TEST_F(ContentTest, GalleryScenesWakeEveryTemplateWithoutAWarning) {
  for (const char* scene : {"gallery", "gallery_castle"}) {
    SCOPED_TRACE(scene);
    // A new capture for each scene, so a warning is reported under the scene that caused it.
    LogCapture log;
    std::vector<SceneNode*> roots;
    ASSERT_TRUE(library.LoadScene(scene, &roots)) << Errors();
    SceneNode* spots = world.Find("Spots");
    ASSERT_NE(spots, nullptr);
    // Puts copies of the templates on the scene's spots. The count below guards against a pass in
    // which almost nothing was placed and so nothing could warn.
    gallery::Filled filled = gallery::Fill(library, *spots);
    EXPECT_GT(filled.copies, 10);
    for (const auto& p : filled.problems) ADD_FAILURE() << p;
    Advance(1.5);  // animation, particles and physics all run
    EXPECT_EQ(Warnings(log), "");
    // Both scenes are looked up through a node named "Spots", so the first has to be gone before
    // the second loads. The extra frame lets the removal finish.
    for (SceneNode* r : roots) world.Destroy(r);
    Frames(1);
  }
}

// A ragdoll let go above a slab must settle: no joint tears the body apart or throws it away.
TEST_F(ContentTest, EveryRagdollComesToRestOnTheGround) {
  SceneNode* ground = Node("ground");
  ground->SetLayer(Layers::IndexOf("Ground"));
  // With a height of 1 and its centre at -0.5, the slab's top lies at y = 0, which the height
  // limits below are measured from. Its width of 40 reaches from -20 to 20.
  ground->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 10};
  // The eight bodies lie 4 apart, from -14 to 14, all over the slab. Earlier ones stay in the
  // world while later ones fall, so the spacing keeps them from landing on each other.
  float x = -14;
  for (const char* name : kCommanders) {
    SCOPED_TRACE(name);
    SceneNode* c = library.Instantiate(name);
    ASSERT_NE(c, nullptr);
    c->SetPosition({x, 0.3f, 0});
    x += 4;
    Frames(2);
    c->GetComponent<BoxCollider>()->SetEnabled(false);  // the soul's box is no body part
    if (SceneNode* press = c->Find("PressArea"))        // nor is the player's press area
      press->GetComponent<BoxCollider>()->SetEnabled(false);
    // A running animator would keep writing its pose onto the bones and work against the physics.
    c->Find("Model")->GetComponent<Animator>()->SetEnabled(false);
    std::vector<RigidBody*> bodies;
    c->GetComponentsInChildren(bodies);
    ASSERT_EQ(bodies.size(), 11u);
    // Let go as a finished commander is: the whole body free, the springs soft.
    auto* ragdoll = c->GetComponent<game::RagDoll>();
    ASSERT_NE(ragdoll, nullptr);
    // Called only after the boxes and the animator are off, so the fall starts with nothing but
    // the bones and their joints at work.
    ragdoll->OnTriggerAttackComplete();
    Advance(6);
    for (RigidBody* b : bodies) {
      Vec3 p = b->Node()->Position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_GT(p.y, -0.2f) << b->Node()->Name();  // on the slab, not through it
      EXPECT_LT(p.y, 1.2f) << b->Node()->Name();   // lying down
      // x has already moved on to the next place, so x - 4 is this body's own: for the first, -10
      // - 4 gives -14. A drift of up to 2.5 allows for limbs spread out on the ground but not for
      // a body flung away.
      EXPECT_LT(std::fabs(p.x - (x - 4)), 2.5f) << b->Node()->Name();
      // Nearly still rather than exactly zero, which leaves room for a little jitter in the joints
      // after the six seconds.
      EXPECT_LT(b->Velocity().Length(), 0.5f) << b->Node()->Name();
    }
  }
}

}  // namespace
