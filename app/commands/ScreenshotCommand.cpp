// brawnix screenshot OUT.png [--scene NAME] [--seconds S] [--size WxH]: runs a
// scene (the game by default) headless for S seconds of game time, exactly as
// `brawnix --headless` does, and writes the last frame, drawn by the offscreen
// software renderer, as a PNG.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CliChecks.h"
#include "app/CommandRegistry.h"
#include "app/backend/AppServices.h"
#include "app/backend/RunProfile.h"
#include "app/backend/Runner.h"
#include "app/backend/Scenes.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/World.h"

namespace app {

namespace {

using namespace engine;

// A few shapes, a label and a particle burst: enough to see every renderer.
void BuildDemoScene(World& world) {
  // The camera stands at z -10, and the shapes, label and burst lie between z -2 and 1 in front of
  // it.
  SceneNode* camNode = world.CreateNode("Main Camera");
  camNode->SetPosition({0, 2, -10});
  auto* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 6;
  cam->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
  cam->main = true;

  // Both materials are defined before the renderers below refer to them by name.
  MaterialLibrary::Define("DemoFloor", {0.45f, 0.5f, 0.58f, 1});
  MaterialLibrary::Define("DemoBody", {0.95f, 0.72f, 0.55f, 1});
  for (int i = 0; i < 6; ++i) {
    SceneNode* tile = world.CreateNode("Floor");
    // Six tiles run from x -3.75 to 3.75, centred on 0. They are 1.5 apart and 1.45 wide, which
    // leaves a narrow gap that shows their edges.
    tile->SetPosition({-3.75f + 1.5f * float(i), -2, 0});
    tile->SetRotation(Quat::Euler(-12, 0, 0));
    auto* r = tile->AddComponent<MeshRenderer>();
    r->size = {1.45f, 0.6f, 1.4f};
    r->material = "DemoFloor";
  }
  // The rows below are filled by position, so a change in the order of these fields must be made
  // in every row too.
  struct Piece {
    PrimitiveShape shape;
    Vec3 pos, size, euler;
    Color color;
  };
  const Piece pieces[] = {
      {PrimitiveShape::Box, {-2.5f, -0.7f, 0}, {1.4f, 2, 1}, {0, 30, 0}, {0.85f, 0.3f, 0.25f, 1}},
      {PrimitiveShape::Sphere, {0, -0.4f, 0}, {2.2f, 2.2f, 2.2f}, {}, {0.3f, 0.65f, 0.35f, 1}},
      {PrimitiveShape::Capsule, {2.4f, -0.2f, 0}, {0.9f, 2.6f, 0.9f}, {0, 0, 15}, {1, 1, 1, 1}},
      {PrimitiveShape::Cylinder,
       {0, 2.4f, 1},
       {1.2f, 0.8f, 1.2f},
       {25, 0, 0},
       {0.9f, 0.8f, 0.2f, 1}},
  };
  for (const Piece& p : pieces) {
    SceneNode* n = world.CreateNode("Piece");
    n->SetPosition(p.pos);
    n->SetRotation(Quat::Euler(p.euler));
    auto* r = n->AddComponent<MeshRenderer>();
    r->shape = p.shape;
    r->size = p.size;
    r->color = p.color;
    // The capsule alone takes a named material; the other pieces differ by their colour, so both
    // ways of styling a renderer are drawn.
    if (p.shape == PrimitiveShape::Capsule) r->material = "DemoBody";
  }

  SceneNode* labelNode = world.CreateNode("Label");
  labelNode->SetPosition({0, 4.5f, -2});
  auto* label = labelNode->AddComponent<TextLabel3D>();
  label->text = "1234";
  label->fontSize = 1.2f;
  label->color = {1, 1, 1, 1};
  label->outlineWidth = 3;

  SceneNode* fx = world.CreateNode("Burst");
  fx->SetPosition({0, 1, -1});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->duration = 0.5f;
  // With no steady emission the particles come from the burst list alone. They live 0.6 to 1.2
  // seconds, longer than the 0.5 second loop, so those of one round are still there when the next
  // begins.
  ps->emissionRate = 0;
  ps->bursts = {{0, 40, 1, 0}};
  ps->shape = ParticleEmitShape::Sphere;
  ps->shapeRadius = 0.2f;
  ps->startSpeed = {2, 5};
  ps->startLifetime = {0.6f, 1.2f};
  ps->startSize = {0.15f, 0.35f};
  ps->gravityModifier = 0.6f;
  ps->startColor = {1, 0.85f, 0.2f, 1};
  ps->startColor2 = {1, 0.35f, 0.1f, 1};
  ps->colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  ps->sizeOverLifetime = {{0, 1}, {1, 0.3f}};
}

// The scenes the command knows by name (those of Scenes.cpp, and the demo); an empty builder
// for any other name.
SceneBuilder ShotScene(const std::string& name) {
  // The demo is matched before the shared list is asked. Its builder ignores the services and uses
  // no content, which is why TakeScreenshot does not ask for a content folder for it.
  if (name == "demo")
    return [](engine::World& world, AppServices&) {
      BuildDemoScene(world);
      return true;
    };
  return FindScene(name);
}

// Reads WIDTHxHEIGHT with either case of x: in 540x960 the x is at 3, the first number must end
// exactly there and the second at the end of the text. The outputs are written only on success.
bool ParseSize(const std::string& text, int& w, int& h) {
  std::size_t x = text.find_first_of("xX");
  // At least one character is needed on each side of the x, so "x960" and "540x" are refused here.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  long a = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + x) return false;
  long b = std::strtol(text.c_str() + x + 1, &end, 10);
  if (*end != '\0') return false;
  constexpr long kMax = 8192;
  // Checked while still long, before the narrowing to int. A number too big for strtol comes back
  // as the largest or smallest long and fails these limits as well.
  if (a <= 0 || b <= 0 || a > kMax || b > kMax) return false;
  w = int(a);
  h = int(b);
  return true;
}

// The defaults for level and cameraCastle, 0 and -1, lie outside what their options accept, so
// they stand for an option that was not given.
struct ShotOptions {
  std::string out;
  std::string scene = "game";
  double seconds = 1;
  std::string size = "540x960";
  int level = 0;
  int cameraCastle = -1;
  std::vector<std::string> clicks;  // taps before the shot, as the game's own --click
};

// Everything that can be refused is checked before the run's services are opened. Bad arguments
// give 2, a missing folder, an unwritable file or a busy store gives 1, and otherwise the result
// is that of the headless run.
int TakeScreenshot(const ShotOptions& o, GlobalOptions& opts, const std::string& contentDir,
                   const std::string& contentWhy) {
  int w = 0, h = 0;
  if (!ParseSize(o.size, w, h)) {
    std::fprintf(stderr,
                 "screenshot: --size wants WIDTHxHEIGHT in pixels (1 to 8192), got \"%s\"\n",
                 o.size.c_str());
    return 2;
  }
  // The finite test is needed on its own, since NaN compares false with both limits and would slip
  // past them.
  if (!std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > 3600) {
    std::fprintf(stderr, "screenshot: --seconds wants 0 to 3600, got %g\n", o.seconds);
    return 2;
  }
  // An empty answer means the name is fine; any other text is the reason to print.
  if (std::string why = PngNameProblem(o.out); !why.empty()) {
    std::fprintf(stderr, "screenshot: %s\n", why.c_str());
    return 2;
  }
  std::error_code ec;
  // An error while looking at the path also counts as no folder, because the overload with an
  // error code returns false instead of throwing.
  if (o.scene != "demo" && !std::filesystem::is_directory(contentDir, ec)) {
    std::fprintf(stderr, "screenshot: no content folder at %s (%s); give one with --content DIR\n",
                 contentDir.c_str(), contentWhy.c_str());
    return 1;
  }
  // Before the run, so a bad path fails at once and with its reason.
  if (std::string why = WritableProblem(o.out); !why.empty()) {
    std::fprintf(stderr, "screenshot: cannot write %s: %s\n", o.out.c_str(), why.c_str());
    return 1;
  }
  std::vector<ScriptedClick> clicks;
  // All taps are parsed before anything runs, so one bad tap refuses the whole command and not
  // just itself.
  for (const std::string& c : o.clicks) {
    auto click = ParseClick(c);
    if (!click) {
      std::fprintf(stderr, "screenshot: --click wants X,Y or a node path, with @SECONDS: \"%s\"\n",
                   c.c_str());
      return 2;
    }
    clicks.push_back(*click);
  }
  SceneBuilder build = ShotScene(o.scene);
  // An unknown name gives an empty builder. It is tested before the services are opened, so this
  // return has nothing to close.
  if (!build) {
    std::fprintf(stderr, "screenshot: cannot build scene \"%s\" (known: %s, demo)\n",
                 o.scene.c_str(), SceneNames().c_str());
    return 2;
  }
  // The game's own run, headless: the same session, scene builder and services as the
  // window's (the player's store and --ads among them), drawn at the asked size.
  std::string busy;
  // Once this succeeds, the code below must reach CloseRunServices, so no early return belongs
  // between the two.
  if (!OpenRunServices(opts, RunProfile::Player(), busy)) {
    std::fprintf(stderr, "screenshot: %s\n", busy.c_str());
    return 1;
  }
  RunOptions run;
  run.seconds = o.seconds;
  run.screenshot = o.out;  // only the last frame is drawn: nothing before it is read
  run.drawWidth = w;
  run.drawHeight = h;
  run.clicks = clicks;
  // The level and castle are put into the services before the scene's builder runs, so it can read
  // them. Holding the options by reference is fine because RunHeadless is called before this
  // function returns.
  SceneBuilder scene = [&o, build](engine::World& world, AppServices& services) {
    services.level = o.level;
    services.cameraCastle = o.cameraCastle;
    return build(world, services);
  };
  int rc = RunHeadless(opts, scene, run);
  // Closed whatever the run returned; the line about the written file is printed only after a run
  // that ended with 0.
  CloseRunServices();
  if (rc == 0)
    std::printf("Wrote %s (%dx%d, %s, %.2f s)\n", o.out.c_str(), w, h, o.scene.c_str(), o.seconds);
  return rc;
}

CommandRegistrar reg([](CLI::App& cli, GlobalOptions& opts) {
  // The options outlive this lambda through the callback's copy of the pointer, as the parser
  // fills them only later.
  auto o = std::make_shared<ShotOptions>();
  CLI::App* sub = cli.add_subcommand("screenshot", "Run a scene headless and save a frame as PNG");
  sub->add_option("OUT", o->out, "The PNG file to write (its name ends in .png)")->required();
  sub->add_option("--scene", o->scene, "Scene to build (" + SceneNames() + ", demo)")
      ->capture_default_str();
  sub->add_option("--level", o->level, "Level of the catalogue to show (battle and game scenes)")
      ->check(app::WholeNumber(1, 100000));
  sub->add_option("--camera-castle", o->cameraCastle, "Start the camera at this enemy castle")
      ->check(app::WholeNumber(0, 1000));
  // The same limits are tested again in TakeScreenshot, so a change to one needs the other.
  sub->add_option("--seconds", o->seconds, "Game time to run before the shot")
      ->check(FiniteNumber(0, 3600))
      ->capture_default_str();
  sub->add_option("--size", o->size, "Frame size in pixels, WIDTHxHEIGHT")->capture_default_str();
  sub->add_option("--click", o->clicks,
                  "Tap at X,Y (game-view pixels, 1080x1920) or on a node by path, at @T seconds "
                  "(the pause panel, a list: screens reached by taps); repeatable");
  sub->callback([o, &opts] {
    opts.commandRan = true;
    // The seed is set before the scene is built and run, so that one seed covers the whole shot.
    ApplySeed(opts);
    std::string why;
    // The reason for the chosen folder is kept so that the message about a missing one can say
    // where the path came from.
    std::string content = ResolveContentDir(opts, &why);
    opts.exitCode = TakeScreenshot(*o, opts, content, why);
  });
});

}  // namespace

}  // namespace app
