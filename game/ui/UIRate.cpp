/*
 * Runs the rating prompt from its single opening to the player's answer. Awake reads the stored
 * mark and wires the buttons, Start closes the nodes and builds the store address, and Show
 * decides from the level whether to open. A press on a star sets numberRate, which OnRateUs and
 * Close both report before they end in Hide. m_open drives the back key, while isFirstShow and its
 * stored copy keep Show from opening a second time.
 */
#include "game/ui/UIRate.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/json/JsonParse.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "engine/store/PrefsStore.h"
#include "engine/ui/OpenUrl.h"
#include "game/framework/GameStore.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenActions.h"

namespace game {

BX_REGISTER(UIRate, engine::Behaviour, BX_FIELD(background), BX_FIELD(table), BX_FIELD(starRates),
            BX_FIELD(starButtons), BX_FIELD(starOnColor), BX_FIELD(buttonRateUs),
            BX_FIELD(buttonLater), BX_FIELD(buttonClose), BX_FIELD(LevelShow),
            BX_FIELD(AndroidAppID), BX_FIELD(iOSAppID), BX_FIELD(ratingUri),
            BX_FIELD(settingsFile));

void UIRate::Awake() {
  // Despite its name, isFirstShow is true once the prompt has been shown; a missing key reads as 0
  // and leaves it false.
  isFirstShow = StoreOf(GetWorld()).GetInt(ShowPopupRateKey, 0) != 0;
  ColourStars(0, 0.3f);
  for (std::size_t i = 0; i < starButtons.size(); ++i)
    if (engine::Button* b = starButtons[i].Get())
      b->AddListener([this, stars = static_cast<int>(i) + 1] { SetStar(stars); }, this);
  if (engine::Button* b = buttonRateUs.Get()) b->AddListener([this] { OnRateUs(); }, this);
  if (engine::Button* b = buttonLater.Get()) b->AddListener([this] { Close(); }, this);
  if (engine::Button* b = buttonClose.Get()) b->AddListener([this] { Close(); }, this);
  // Answers false while the prompt is closed, so the key press is not claimed.
  HookBackKey(m_backKey, *this, [this] {
    if (!m_open) return false;
    Close();
    return true;
  });
}

// Closed after every part woke (the table's slide takes its places first).
void UIRate::Start() {
  if (UITweenMove* t = table.Get()) t->Init();
  // If Show ran before Start, the prompt is already open and both nodes must stay active.
  if (!m_open) {
    if (UITweenMove* t = table.Get()) t->Node()->SetActive(false);
    if (engine::SceneNode* bg = background.Get()) bg->SetActive(false);
  }
  LoadSettings();
  // Must follow LoadSettings, which may replace both arguments; the address is not built again
  // later.
  url = BuildUrl(ratingUri, AndroidAppID);
}

void UIRate::LoadSettings() {
  if (settingsFile.empty()) return;
  std::filesystem::path path = settingsFile;
  if (path.is_relative())
    path = std::filesystem::path(GetWorld().Services().ContentFolder()) / path;
  // The error_code form does not throw: a path that cannot be examined counts as no file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;  // the fields stay as content set them
  engine::JsonDocument doc = engine::ParseFile(path.string(), settingsFile);
  if (!doc || !doc.Root().IsObject()) {
    engine::Log::Warning("Store settings not read: " +
                         (doc ? settingsFile + ": not an object" : doc.Error()));
    return;
  }
  // A value of the wrong kind says so and keeps what the screen had.
  auto text = [&](const char* key, std::string& into) {
    const engine::JsonValue* v = doc.Root().Find(key);
    if (!v) return;
    if (v->IsString())
      into = v->AsString();
    else
      engine::Log::Warning(settingsFile + ": " + key +
                           ": expected a string; the screen's own is kept");
  };
  text("ratingUri", ratingUri);
  text("appId", AndroidAppID);
}

// "shop?id={0}" with the id "a.b" gives "shop?id=a.b". Near the end substr returns fewer than
// three characters, so the comparison fails and the rest is copied singly. An inserted id is not
// scanned again.
std::string UIRate::BuildUrl(std::string_view uriTemplate, std::string_view appId) {
  if (uriTemplate.empty() || appId.empty()) return {};
  std::string out;
  for (std::size_t i = 0; i < uriTemplate.size();) {
    if (uriTemplate.substr(i, 3) == "{0}") {
      out += appId;
      i += 3;
    } else {
      out += uriTemplate[i++];
    }
  }
  return out;
}

void UIRate::ButtonClick() { PlayButtonSound(); }

// ColourStars(3, 0.5f) gives indexes 0 to 2 starOnColor and turns the others half-transparent
// black.
void UIRate::ColourStars(int chosen, float otherAlpha) {
  for (std::size_t i = 0; i < starRates.size(); ++i)
    if (engine::Image* star = starRates[i].Get())
      star->color = static_cast<int>(i) < chosen ? starOnColor : engine::Color{0, 0, 0, otherAlpha};
}

// With LevelShow at 5, level 4 returns with nothing stored and level 5 opens. The mark is written
// on opening, not on the answer, so closing without rating uses up the prompt too.
void UIRate::Show(int level) {
  if (isFirstShow || level < LevelShow) return;
  StoreOf(GetWorld()).SetInt(ShowPopupRateKey, 1);
  isFirstShow = true;
  m_open = true;
  numberRate = 0;
  if (engine::SceneNode* bg = background.Get()) bg->SetActive(true);
  // Hidden until SetStar runs, so rating needs a star first.
  if (engine::Button* b = buttonRateUs.Get()) b->Node()->SetActive(false);
  if (UITweenMove* t = table.Get()) {
    t->Node()->SetActive(true);
    t->Init();
    t->Show(true);
  }
}

void UIRate::SetStar(int _numberRate) {
  ButtonClick();
  numberRate = _numberRate;
  ColourStars(numberRate, 0.5f);
  if (engine::Button* b = buttonRateUs.Get()) b->Node()->SetActive(true);
}

void UIRate::OnRateUs() {
  ButtonClick();
  // Three stars only log rate_star_3; four log rate_star_4 and open the page as well.
  if (numberRate >= 4) OpenUrl();
  Analytics::Of(GetWorld()).LogEvent("rate_star_" + std::to_string(numberRate));
  Hide();
}

// Reports the star last pressed although it was not submitted, or rate_star_0 when none was.
void UIRate::Close() {
  ButtonClick();
  Analytics::Of(GetWorld()).LogEvent("rate_star_" + std::to_string(numberRate));
  Hide();
}

void UIRate::OpenUrl() {
  if (url.empty()) {
    engine::Log::Warning("Unable to open URL, invalid OS");
    return;
  }
  // Without the qualifier the name would resolve to this member function, which takes no argument.
  engine::OpenUrl(url);
}

void UIRate::Hide() {
  m_open = false;
  // The backdrop goes at once: while the table slides away, taps reach the screen below.
  if (engine::SceneNode* n = background.Get()) n->SetActive(false);
  UITweenMove* t = table.Get();
  engine::Ref<engine::SceneNode> tableNode =
      t ? engine::Ref<engine::SceneNode>(t->Node()) : nullptr;
  // Holds a Ref because the slide ends later, when the node may be gone. A reopening need not be
  // checked for, since Show opens only once.
  auto off = [tableNode] {
    if (engine::SceneNode* n = tableNode.Get()) n->SetActive(false);
  };
  if (t)
    t->Hide(true, std::move(off));
  else
    off();
}

bool UIRate::IsOpen() const { return m_open; }

}  // namespace game
