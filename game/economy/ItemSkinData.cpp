/*
 * Ties a catalogue entry to its saved state and applies payments to it. Every read and write
 * builds its store key from a prefix, the category name and the ID, so type and ID must be final
 * before any of these methods is called. OnBuy turns a payment into an unlock or into counted ad
 * views, and SetUsed in turn depends on the entry being unlocked.
 */
#include "game/economy/ItemSkinData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "engine/store/PrefsStore.h"
#include "game/framework/GameStore.h"

namespace game {

BX_REGISTER_RECORD(ItemSkinBodyPartData, BX_FIELD(type), BX_FIELD(itemTemplate),
                   BX_FIELD(itemTemplateName));

BX_REGISTER_RECORD(ItemSkinData, BX_FIELD(type), BX_FIELD(avatar), BX_FIELD(typeUnlock),
                   BX_FIELD(price), BX_FIELD(SkinColor), BX_FIELD(AnimationAttack),
                   BX_FIELD(AvatarTemplate), BX_FIELD(AvatarTemplateName),
                   BX_FIELD(itemSkinBodyParts), BX_FIELD(itemUI), BX_FIELD(ID));

namespace {

// prefix + category + "_" + ID, built on the stack: the shop and the skin loader read these
// keys often, and none of them needs a heap string.
class Key {
 public:
  // HEAD with ID 3 and UnlockedPrefix gives "Unlocked_Skin_HEAD_3".
  Key(std::string_view prefix, ItemSkinData::TypeSkin type, int id) {
    Append(prefix);
    Append(ItemSkinData::TypeSkinName(type));
    Append("_");
    // to_chars writes no terminator, so m_size alone marks the end of the text.
    auto [end, ec] = std::to_chars(m_text + m_size, m_text + sizeof(m_text), id);
    if (ec == std::errc()) m_size = static_cast<std::size_t>(end - m_text);
  }
  // The view points into this object and must not outlive it. In a call such as
  // GetInt(Key(...).View(), 0) the temporary lives until the whole expression is done.
  std::string_view View() const { return {m_text, m_size}; }

 private:
  void Append(std::string_view s) {
    // Text that does not fit is cut off, not written past the buffer. A cut key could coincide
    // with another entry's, so a longer prefix or category name needs a larger m_text.
    std::size_t n = std::min(s.size(), sizeof(m_text) - m_size);
    std::memcpy(m_text + m_size, s.data(), n);
    m_size += n;
  }
  // The longest prefix (22) + "COSTUME" + "_" + an int's 11 characters fit.
  char m_text[48];
  std::size_t m_size = 0;
};

}  // namespace

std::string_view ItemSkinData::TypeSkinName(TypeSkin type) {
  switch (type) {
    case TypeSkin::SKIN:
      return "SKIN";
    case TypeSkin::HEAD:
      return "HEAD";
    case TypeSkin::COSTUME:
      return "COSTUME";
    case TypeSkin::WEAPON:
      return "WEAPON";
    case TypeSkin::NONE:
      return "NONE";
  }
  // Reached only by a value outside the enumerators.
  return "NONE";
}

// A Default entry is settled without reading the store.
bool ItemSkinData::isUnlocked() const { return typeUnlock == TypeUnlock::Default || GetUnlocked(); }

bool ItemSkinData::GetUsed() const {
  return CurrentStore().GetInt(Key(UsedPrefix, type, ID).View(), 0) == 1;
}

bool ItemSkinData::GetUnlocked() const {
  return CurrentStore().GetInt(Key(UnlockedPrefix, type, ID).View(), 0) == 1;
}

int ItemSkinData::GetViewReward() const {
  return CurrentStore().GetInt(Key(ViewCountPrefix, type, ID).View(), 0);
}

void ItemSkinData::SetViewReward(int viewCount) const {
  Key key(ViewCountPrefix, type, ID);
  // Saturate: the stored count is whatever the store holds, and int overflow is undefined.
  long long sum = static_cast<long long>(CurrentStore().GetInt(key.View(), 0)) + viewCount;
  // The sum is formed in long long, which holds any two ints added: a stored 2147483647 plus 1 is
  // written back as 2147483647.
  sum = std::clamp<long long>(sum, INT_MIN, INT_MAX);
  CurrentStore().SetInt(key.View(), static_cast<int>(sum));
}

void ItemSkinData::SetUnlocked(bool unlocked) const {
  CurrentStore().SetInt(Key(UnlockedPrefix, type, ID).View(), unlocked ? 1 : 0);
}

// Writes this entry's flag only. Whatever was equipped before keeps its own flag until it is
// cleared separately.
void ItemSkinData::SetUsed(bool isUsed) const {
  if (!isUnlocked()) return;
  CurrentStore().SetInt(Key(UsedPrefix, type, ID).View(), isUsed ? 1 : 0);
}

// The parameter is the amount paid and hides the field of the same name, so the entry's own price
// is written this->price.
void ItemSkinData::OnBuy(float price) const {
  switch (typeUnlock) {
    case TypeUnlock::Coin:
    case TypeUnlock::Gem:
      if (price >= this->price) SetUnlocked(true);
      break;
    case TypeUnlock::Reward: {
      // Whole ads only; a negative or absurd count must not take views away.
      if (price >= 1 && price < 1e6f) SetViewReward(static_cast<int>(price));
      // Compares the stored total, not this payment: at a price of 3 with 2 views stored, paying 1
      // unlocks. A payment of 1.9 counts as one view.
      if (static_cast<float>(GetViewReward()) >= this->price) SetUnlocked(true);
      break;
    }
    case TypeUnlock::Purchase:
    case TypeUnlock::Spin:
    case TypeUnlock::Default:
      break;
  }
}

// Returns an owning copy, since the Key behind the view is gone once the method returns.
std::string ItemSkinData::GetNameRewardData() const {
  return std::string(Key(ViewCountPrefix, type, ID).View());
}

std::string ItemSkinData::GetNameUnlockData() const {
  return std::string(Key(UnlockedPrefix, type, ID).View());
}

std::string ItemSkinData::GetNameUsed() const {
  return std::string(Key(UsedPrefix, type, ID).View());
}

std::string ItemSkinData::GetNameSkin() const {
  return std::string(Key(SkinPrefix, type, ID).View());
}

}  // namespace game
