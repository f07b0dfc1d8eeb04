#pragma once
// What both runners share: the world with its content, sounds and systems,
// and every service the game finds in it (the store, audio, haptics,
// reminders, analytics), the same for every path (RunProfile.h); the scene
// built into it, scripted clicks, the stop conditions and an
// orderly end (quit hooks first, then the scene, before the device goes).
#include <memory>
#include <string>
#include <vector>

#include "app/backend/Runner.h"

namespace engine {
class World;
class ContentLibrary;
}  // namespace engine

namespace game {
class AnalyticsService;
class NotificationService;
}  // namespace game

namespace app {

class Session {
 public:
  Session(GlobalOptions& opts, const RunOptions& run, bool headless, engine::RenderDevice* device);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::World& World() { return *m_world; }
  AppServices& Services() { return m_services; }

  bool Build(const SceneBuilder& build);
  // Game-view pixels of the scripted presses and releases due now; each
  // press is released one frame after it was made.
  struct Tap {
    bool down;
    engine::Vec2 position;
  };
  void DueTaps(std::vector<Tap>& out);
  void Tick(float dt);
  // A frame or time limit was reached, or the scene asked to quit.
  bool Finished() const;
  // Sends the quit hooks and runs beforeExit; the destructor calls it too.
  void End();
  // Scripted clicks whose target could not be found (no such active node, or
  // a tap there would reach something else): the run ends at once and fails,
  // so a bot or a check never passes on a tap that never happened.
  int MissedClicks() const { return m_missedClicks; }
  // The run's exit code given the runner's own: a clean run with missed
  // clicks fails, with a line on stderr.
  int ExitCode(int rc) const;

 private:
  // Empty when the click has a place, else why not.
  std::string Resolve(const ScriptedClick& c, engine::Vec2& out);

  const RunOptions& m_run;
  AppServices m_services;
  game::AdsOptions m_ads;
  std::unique_ptr<game::AnalyticsService> m_analytics;  // its worker outlives the world
  std::unique_ptr<engine::World> m_world;
  std::unique_ptr<engine::ContentLibrary> m_content;
  std::unique_ptr<game::NotificationService> m_notifications;
  std::vector<bool> m_clickDone;
  std::vector<engine::Vec2> m_pendingUps;
  int m_frames = 0;
  int m_missedClicks = 0;
  bool m_ended = false;
};

}  // namespace app
