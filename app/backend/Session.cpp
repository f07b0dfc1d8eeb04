/*
 * Turns scripted click text into timed taps and runs one game world from set-up to shutdown. The
 * constructor fills the service table before a scene is built, so builders and behaviours find
 * their services in place. The window and web loops then repeat one order: DueTaps, queue those
 * taps as input, Tick, Finished. DueTaps asks Resolve for a screen position; a failure there
 * raises the missed count, which both stops the run and changes its exit code. End may be called
 * early, and the destructor calls it again harmlessly.
 */
#include "app/backend/Session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Haptics.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/services/AnalyticsService.h"
#include "game/services/NotificationFile.h"

namespace app {

using namespace engine;

std::optional<ScriptedClick> ParseClick(const std::string& text) {
  ScriptedClick c;
  std::string what = text;
  if (auto at = text.rfind('@'); at != std::string::npos) {
    what = text.substr(0, at);
    std::string when = text.substr(at + 1);
    char* end = nullptr;
    c.time = std::strtod(when.c_str(), &end);
    // Written as !(time >= 0) so that NaN is refused along with negatives. The empty check is
    // needed because strtod on "" also stops at the terminator, which would pass as a full parse.
    if (when.empty() || *end != '\0' || !(c.time >= 0) || c.time > 1e6) return std::nullopt;
  }
  if (what.empty()) return std::nullopt;
  if (auto comma = what.find(','); comma != std::string::npos) {
    char* end = nullptr;
    float x = std::strtof(what.c_str(), &end);
    // For ",5" strtof converts nothing and stops at index 0, which is where the comma is, so comma
    // == 0 needs its own test.
    if (comma == 0 || end != what.c_str() + comma) return std::nullopt;
    float y = std::strtof(what.c_str() + comma + 1, &end);
    if (*end != '\0' || comma + 1 == what.size() || !std::isfinite(x) || !std::isfinite(y))
      return std::nullopt;
    c.position = Vec2{x, y};
  } else {
    c.nodePath = what;
  }
  return c;
}

// Keeps a reference to run, not a copy, so the caller's RunOptions must outlive the session.
Session::Session(GlobalOptions& opts, const RunOptions& run, bool headless, RenderDevice* device)
    : m_run(run) {
  m_services.contentDir = ResolveContentDir(opts);
  m_services.dataDir = opts.dataDir;
  m_services.headless = headless;
  m_services.device = device;
  m_services.profile = run.profile;
  m_ads = RunAdsOptions(opts, run.profile);
  // Our analytics service: events into the data folder, remote values from a file.
  m_analytics = std::make_unique<game::AnalyticsService>(game::AnalyticsService::InDataFolder(
      DataDirectoryPath(opts.dataDir), opts.remoteConfig,
      game::ParseFetchForce(opts.remoteConfigStatus).value_or(game::FetchForce::Ok)));
  m_world = std::make_unique<engine::World>();
  m_content = std::make_unique<ContentLibrary>(*m_world);
  m_content->Load(m_services.contentDir);  // problems are logged; the rest still loads
  m_services.content = m_content.get();
  Sounds().LoadDirectory(m_services.contentDir + "/sounds");
  // Everything the game reaches through its world, in one place.
  engine::Services& services = m_world->Services();
  services.SetContentFolder(m_services.contentDir);
  services.Set<ContentLibrary>(*m_content);
  services.Set<PrefsStore>(Prefs());
  services.Set<game::AdsOptions>(m_ads);
  services.Set<AudioLibrary>(Sounds());
  services.Set<HapticsDevice>(Haptics());
  // Reminders are kept beside the store; the file is first touched when the game schedules.
  m_notifications = std::make_unique<game::NotificationFile>(DataDirectoryPath(opts.dataDir) /
                                                             "notifications.json");
  services.Set<game::NotificationService>(*m_notifications);
  services.Set<game::AnalyticsService>(*m_analytics);
  // The event system drains the pointer even before a canvas exists.
  m_world->System<UiEventSystem>();
  m_world->System<RenderSystem>();
  // Pointer events queued before this session are drained into a throwaway list, so they do not
  // reach the new scene.
  std::vector<PointerEvent> stale;
  Pointer().Drain(stale);
  // The game view, or the frame a headless run was asked to draw at.
  Pointer().SetScreenSize({float(run.drawWidth > 0 ? run.drawWidth : kViewWidth),
                           float(run.drawHeight > 0 ? run.drawHeight : kViewHeight)});
  // Runs parallel to run.clicks by index, so that list must keep its size during the run.
  m_clickDone.assign(run.clicks.size(), false);
}

Session::~Session() {
  // Quit hooks and beforeExit run first, while the content, services and device are still in
  // place.
  End();
  if (auto* rs = m_world->FindSystem<RenderSystem>()) rs->SetDevice(nullptr);
  m_world->Services().Remove<ContentLibrary>(*m_content);  // it goes before the world
  m_content.reset();
  // Reset by hand so that the analytics and notification objects, destroyed only after this body,
  // are still alive while the world comes down.
  m_world.reset();
}

bool Session::Build(const SceneBuilder& build) { return build && build(*m_world, m_services); }

std::string Session::Resolve(const ScriptedClick& c, Vec2& out) {
  // A fixed position is taken as it is, with no hit test, so it never counts as missed.
  if (c.position) {
    out = *c.position;
    return {};
  }
  SceneNode* n = m_world->Find(c.nodePath);
  if (!n || !n->ActiveInHierarchy()) return "no active node \"" + c.nodePath + "\"";
  if (auto* rt = n->GetComponent<RectTransform>()) {
    Canvas* canvas = n->GetComponentInParent<Canvas>();
    if (!canvas) return "\"" + c.nodePath + "\" is on no canvas";
    // Lays the canvas out before reading the centre, since the click may come due before changes
    // to the scene have been laid out.
    canvas->Layout();
    out = rt->ScreenCenter();
    // A tap that would land on something else (a popup over it, or nothing that takes it)
    // is no tap on that node.
    UiEventSystem::Hit hit;
    SceneNode* hitNode =
        m_world->System<UiEventSystem>().Raycast(out, hit) ? hit.element->graphic->Node() : nullptr;
    PointerHandler* reached = UiEventSystem::HandlerFor(hitNode);
    // Two ways to count as a hit: the struck node shares its handler with the named one, or it is
    // the named node or a descendant of it. The second still needs a handler, which the last check
    // below demands.
    bool onIt = reached && reached == UiEventSystem::HandlerFor(n);
    for (SceneNode* p = hitNode; p && !onIt; p = p->Parent()) onIt = p == n;
    if (hitNode && !onIt) return "\"" + c.nodePath + "\" is covered by \"" + hitNode->Name() + "\"";
    if (!reached) return "nothing at \"" + c.nodePath + "\" takes a tap";
    return {};
  }
  Camera* cam = Camera::Main(*m_world);
  if (!cam) return "no camera shows \"" + c.nodePath + "\"";
  // Outside the UI only the node's position is projected; nothing tests what lies in front of it.
  out = cam->WorldToScreenPoint(n->Position()).xy();
  return {};
}

void Session::DueTaps(std::vector<Tap>& out) {
  out.clear();
  // Releases come from the previous call and are copied out before new presses are queued. With a
  // click due at 1.0 and calls at 0.99, 1.01 and 1.03, the press goes out at 1.01 and the release
  // at 1.03, at the same point even if the node has moved.
  for (Vec2 p : m_pendingUps) out.push_back({false, p});
  m_pendingUps.clear();
  double now = m_world->UnscaledTimeExact();
  for (std::size_t i = 0; i < m_run.clicks.size(); ++i) {
    const ScriptedClick& c = m_run.clicks[i];
    // Unscaled time keeps the script independent of game speed, and the 1e-9 absorbs rounding when
    // summed steps land just under the due time.
    if (m_clickDone[i] || now + 1e-9 < c.time) continue;
    // Marked before resolving, so a miss is counted once and not retried.
    m_clickDone[i] = true;
    Vec2 p;
    if (std::string why = Resolve(c, p); !why.empty()) {
      Log::Warning("Scripted click: " + why);
      ++m_missedClicks;
      continue;
    }
    out.push_back({true, p});
    m_pendingUps.push_back(p);
  }
}

void Session::Tick(float dt) {
  m_world->Tick(dt);
  ++m_frames;
}

int Session::ExitCode(int rc) const {
  // A runner's own failure code wins; only a 0 is turned into 1 by missed clicks.
  if (rc != 0 || m_missedClicks == 0) return rc;
  std::fprintf(stderr, "brawnix: %d scripted click(s) found no target\n", m_missedClicks);
  return 1;
}

bool Session::Finished() const {
  // A script whose tap found nothing cannot go on as written: the run ends now, and fails.
  if (m_services.quitRequested || m_missedClicks > 0) return true;
  // A negative limit means no limit, here and for seconds below. A limit of 0 is already met
  // before the first tick.
  if (m_run.frames >= 0 && m_frames >= m_run.frames) return true;
  return m_run.seconds >= 0 && m_world->UnscaledTimeExact() + 1e-9 >= m_run.seconds;
}

void Session::End() {
  if (m_ended) return;
  // Set before the hooks run, so a call to End from inside one returns at once.
  m_ended = true;
  m_world->SendApplicationQuit();
  if (m_run.beforeExit) m_run.beforeExit(*m_world);
}

}  // namespace app
