#pragma once
// A throw-away content folder, a library over the test's world, and a few
// behaviour types with one field of every kind the loader writes.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/SceneNode.h"
#include "support/WorldFixture.h"

namespace contenttest {

enum class Mode { Head = 0, Midle = 1, Hip = 2, Complete = 3 };
enum class Unnamed { A, B };

struct Hit {
  BX_RECORD(Hit)
  float percent = 0;
  engine::Vec3 force;
  Mode mode = Mode::Head;
  engine::Ref<engine::SceneNode> where;
};

class Body : public engine::Behaviour {
  BX_BEHAVIOUR(Body)
 public:
  float mass = 1;
};

class Other : public engine::Behaviour {
  BX_BEHAVIOUR(Other)
};

// Remembers whether its references were filled when it woke.
class Probe : public engine::Behaviour {
  BX_BEHAVIOUR(Probe)
 public:
  bool flag = false;
  int count = 0;
  std::int16_t small = 0;
  std::int16_t guard = 7;  // next to `small`: must survive writes to it
  std::int64_t big = 0;
  std::uint32_t mask = 0;
  double precise = 0;
  float ratio = 0;
  std::string label;
  engine::Vec2 v2;
  engine::Vec3 v3;
  engine::Quat q;
  engine::Color color;
  Mode mode = Mode::Head;
  Unnamed unnamed = Unnamed::A;
  engine::Ref<engine::SceneNode> target;
  engine::Ref<Body> body;
  engine::Ref<engine::SceneNode> prefab;
  Hit hit;
  std::vector<Hit> hits;
  std::vector<int> numbers;
  std::vector<std::int16_t> shorts;
  std::deque<double> doubles;
  std::vector<Mode> modes;
  std::vector<engine::Ref<engine::SceneNode>> nodes;

  bool awakeSawTarget = false;
  void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

class TempContent {
 public:
  TempContent();
  ~TempContent();
  void Write(const std::string& relative, const std::string& text) const;
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
};

class ContentTest : public testsupport::WorldTest {
 protected:
  TempContent files;
  engine::ContentLibrary library{world};

  // The first error's "path: message", or "" when there is none.
  std::string FirstError() const {
    if (library.Errors().empty()) return "";
    const auto& e = library.Errors().front();
    return e.path + ": " + e.message;
  }
};

}  // namespace contenttest
