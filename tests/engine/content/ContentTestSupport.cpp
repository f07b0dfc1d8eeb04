/*
 * Registers the sample behaviours, the record and the enum names that content tests mention in
 * their JSON, and manages the temporary folder they write to. A folder lives as long as its
 * TempContent object.
 */
#include "ContentTestSupport.h"

#include <unistd.h>

#include <atomic>

namespace contenttest {

BX_REGISTER_RECORD(Hit, BX_FIELD(percent), BX_FIELD(force), BX_FIELD(mode), BX_FIELD(where));
BX_REGISTER(Body, engine::Behaviour, BX_FIELD(mass));
BX_REGISTER(Other, engine::Behaviour);
// `awakeSawTarget` is left out on purpose: it is a result of Awake, not something content may set.
BX_REGISTER(Probe, engine::Behaviour, BX_FIELD(flag), BX_FIELD(count), BX_FIELD(small),
            BX_FIELD(guard), BX_FIELD(big), BX_FIELD(mask), BX_FIELD(precise), BX_FIELD(ratio),
            BX_FIELD(label), BX_FIELD(v2), BX_FIELD(v3), BX_FIELD(q), BX_FIELD(color),
            BX_FIELD(mode), BX_FIELD(unnamed), BX_FIELD(target), BX_FIELD(body), BX_FIELD(prefab),
            BX_FIELD(hit), BX_FIELD(hits), BX_FIELD(numbers), BX_FIELD(shorts), BX_FIELD(doubles),
            BX_FIELD(modes), BX_FIELD(nodes));
// `Unnamed` gets no such table, which is what the "give its number" error case relies on.
BX_ENUM_NAMES(Mode, {"Head", Mode::Head}, {"Midle", Mode::Midle}, {"Hip", Mode::Hip},
              {"Complete", Mode::Complete});

TempContent::TempContent() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter separates fixtures within
  // one.
  m_dir = (std::filesystem::path(::testing::TempDir()) /
           ("brawnix-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
              .string();
  std::filesystem::remove_all(m_dir);
  std::filesystem::create_directories(m_dir);
}

TempContent::~TempContent() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(m_dir, ec);
}

void TempContent::Write(const std::string& relative, const std::string& text) const {
  std::filesystem::path p = std::filesystem::path(m_dir) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

}  // namespace contenttest
