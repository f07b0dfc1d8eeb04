#include "game/ui/ItemPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/battle/souls/PlayerSkin.h"
#include "game/economy/UIShop.h"

namespace game {

BX_REGISTER(ItemPictures, engine::Behaviour, BX_FIELD(figure), BX_FIELD(camera), BX_FIELD(stage),
            BX_FIELD(pictureSize), BX_FIELD(margin), BX_FIELD(armsDown), BX_FIELD(costumeBone),
            BX_FIELD(weaponGap));

namespace {

using PartType = ItemSkinBodyPartData::Type;

struct Bounds {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool Empty() const { return x0 > x1; }
  void Add(engine::Vec3 p) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
};

// What the camera sees of every shape below `root`, in world x and y (the studio's camera
// looks straight along z).
void AddBounds(const engine::SceneNode* root, Bounds& b,
               std::vector<engine::MeshRenderer*>& scratch) {
  if (!root) return;
  scratch.clear();
  root->GetComponentsInChildren(scratch);
  for (const engine::MeshRenderer* m : scratch) {
    const engine::Vec3 h = m->size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local{m->center.x + ((corner & 1) ? h.x : -h.x),
                               m->center.y + ((corner & 2) ? h.y : -h.y),
                               m->center.z + ((corner & 4) ? h.z : -h.z)};
      b.Add(m->Node()->TransformPoint(local));
    }
  }
}

// Switches off everything of a copy but what draws it (and `keep`), before it wakes.
void Asleep(engine::SceneNode& copy, const engine::Behaviour* keep) {
  std::vector<engine::Behaviour*> parts;
  copy.GetComponentsInChildren(parts, true);
  for (engine::Behaviour* b : parts)
    if (!dynamic_cast<engine::Renderer*>(b) && b != keep) b->SetEnabled(false);
}

const UIShop::ItemList* ListOf(UIShop& shop, ItemSkinData::TypeSkin type) {
  return shop.GetItemDatas(type);
}

}  // namespace

void ItemPictures::Awake() { GetWorld().System<engine::RenderSystem>().AddPainter(this); }

void ItemPictures::OnDestroy() {
  if (auto* rendering = GetWorld().FindSystem<engine::RenderSystem>()) {
    if (engine::RenderDevice* device = rendering->Device()) ReleaseTextures(*device);
    rendering->RemovePainter(this);
  }
}

engine::Texture* ItemPictures::PictureOf(TypeSkin type, int id) const {
  for (const Picture& p : m_pictures)
    if (p.type == type && p.id == id) return p.texture;
  return nullptr;
}

void ItemPictures::Show(engine::RawImage* view, const ItemSkinData& entry) {
  if (!view) return;
  Binding* binding = nullptr;
  for (Binding& b : m_bindings)
    if (b.view.Get() == view) binding = &b;
  if (!binding) {
    // A view that went (a row back in the pool for good) makes room.
    std::erase_if(m_bindings, [](const Binding& b) { return !b.view; });
    binding = &m_bindings.emplace_back();
    binding->view = view;
  }
  binding->type = entry.type;
  binding->id = entry.ID;
  view->SetTexture(PictureOf(entry.type, entry.ID));
}

void ItemPictures::Rebind() {
  for (Binding& b : m_bindings)
    if (engine::RawImage* view = b.view.Get()) view->SetTexture(PictureOf(b.type, b.id));
}

void ItemPictures::ReleaseTextures(engine::RenderDevice& device) {
  for (Binding& b : m_bindings)
    if (engine::RawImage* view = b.view.Get()) view->SetTexture(nullptr);
  for (Picture& p : m_pictures)
    if (p.texture) device.DestroyTexture(p.texture);
  m_pictures.clear();
  m_painted = false;
}

bool ItemPictures::EnsureFigure() {
  if (m_figure) return true;
  engine::SceneNode* at = stage.Get();
  engine::SceneNode* templ = figure.Get();
  if (!at || !templ) return false;
  engine::SceneNode* copy = GetWorld().Instantiate(*templ, at);
  if (!copy) return false;
  copy->SetLocalPosition({0, 0, 0});
  m_figure = copy;
  m_skin = copy->GetComponent<PlayerSkin>();
  // Only its looks: no body, box, sound or animation wakes here. Films hold still, so the
  // arms come down by hand (the rig's rest pose holds them out).
  Asleep(*copy, m_skin.Get());
  if (engine::SceneNode* model = copy->Find("Model"))
    model->SetLocalEulerAngles({0, 180, 0});  // facing the camera, as the avatar does
  if (engine::SceneNode* arm = copy->Find("Model/hip/midle/LeftArm"))
    arm->SetLocalEulerAngles({0, 0, armsDown});
  if (engine::SceneNode* arm = copy->Find("Model/hip/midle/RightArm"))
    arm->SetLocalEulerAngles({0, 0, -armsDown});
  engine::SceneNode* props = GetWorld().CreateNode("Props", at);
  props->SetLocalPosition({0, 0, 0});
  m_props = props;
  engine::SceneNode* holder = GetWorld().CreateNode("Holder", Node());
  holder->SetActive(false);
  m_holder = holder;
  return true;
}

engine::SceneNode* ItemPictures::Piece(engine::SceneNode* templ, engine::SceneNode* parent) {
  engine::SceneNode* holder = m_holder.Get();
  if (!templ || !parent || !holder) return nullptr;
  // Made asleep, so only its looks wake where it is filmed (a weapon is a soul elsewhere).
  engine::SceneNode* copy = GetWorld().Instantiate(*templ, holder);
  if (!copy) return nullptr;
  Asleep(*copy, nullptr);
  copy->SetParent(parent, false);
  copy->SetLocalScale({1, 1, 1});
  copy->SetLocalPosition({0, 0, 0});
  copy->SetLocalEulerAngles({0, 0, 0});
  m_pieces.push_back(copy);
  return copy;
}

void ItemPictures::Paint(engine::RenderDevice& device) {
  if (m_painted) return;
  UIShop* shop = UIShop::Instance;
  engine::Camera* cam = camera.Get();
  engine::SceneNode* at = stage.Get();
  if (!shop || !cam || !at || !EnsureFigure()) return;
  if (shop->headItemDatas.empty() && shop->skinItemDatas.empty() &&
      shop->costumeItemDatas.empty() && shop->weaponItemDatas.empty())
    return;
  m_painted = true;
  // The body colour is shared with every figure in the game: lent for the pictures only.
  engine::Material* body = nullptr;
  if (PlayerSkin* skin = m_skin.Get(); skin && !skin->materialBody.empty())
    body = &engine::MaterialLibrary::Get(skin->materialBody);
  const engine::Color worn = body ? body->GetColor() : engine::Color::White();
  at->SetActive(true);
  for (TypeSkin type : {TypeSkin::HEAD, TypeSkin::SKIN, TypeSkin::COSTUME, TypeSkin::WEAPON}) {
    const UIShop::ItemList* list = ListOf(*shop, type);
    if (!list) continue;
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (body) {
        // Heads and costumes on the first default colour, a skin in its own.
        const ItemSkinData* colour =
            type == TypeSkin::SKIN ? &(*list)[i] : UIShop::GetDataDefault(shop->skinItemDatas);
        body->SetColor(colour ? colour->SkinColor : worn);
      }
      PaintEntry(device, (*list)[i], static_cast<int>(i));
    }
  }
  if (body) body->SetColor(worn);
  at->SetActive(false);
  Rebind();
}

void ItemPictures::PaintEntry(engine::RenderDevice& device, const ItemSkinData& entry, int id) {
  engine::SceneNode* fig = m_figure.Get();
  PlayerSkin* skin = m_skin.Get();
  engine::SceneNode* props = m_props.Get();
  engine::Camera& cam = *camera.Get();
  m_pieces.clear();
  const TypeSkin type = entry.type;
  fig->SetActive(type != TypeSkin::WEAPON);
  engine::SceneNode* frame = fig;  // what the picture is framed on
  if (type == TypeSkin::SKIN) {
    // The upper body: the face and the hands show the colour.
    if (engine::SceneNode* chest = fig->Find(costumeBone)) frame = chest;
  } else if (type == TypeSkin::HEAD) {
    engine::SceneNode* bone = skin ? skin->headPosition.Get() : nullptr;
    for (const ItemSkinBodyPartData& part : entry.itemSkinBodyParts)
      if (part.type == PartType::Head) Piece(part.itemTemplate.Get(), bone);
    frame = bone && bone->Parent() ? bone->Parent() : fig;
  } else if (type == TypeSkin::COSTUME) {
    engine::SceneNode* bone = fig->Find(costumeBone);
    if (engine::SceneNode* piece = Piece(entry.AvatarTemplate.Get(), bone ? bone : fig))
      frame = piece;
  } else if (type == TypeSkin::WEAPON) {
    // The hand pieces, right hand's in the middle; a left-hand piece stands beside it.
    for (const ItemSkinBodyPartData& part : entry.itemSkinBodyParts) {
      if (part.type != PartType::WeaponRight && part.type != PartType::WeaponLeft) continue;
      if (engine::SceneNode* piece = Piece(part.itemTemplate.Get(), props))
        if (part.type == PartType::WeaponLeft) piece->SetLocalPosition({-weaponGap, 0, 0});
    }
    if (m_pieces.empty()) Piece(entry.AvatarTemplate.Get(), props);
    frame = props;
  }

  Bounds b;
  std::vector<engine::MeshRenderer*> scratch;
  AddBounds(frame, b, scratch);
  if (type == TypeSkin::COSTUME && frame != fig) {
    // A costume is seen on the body: a little of the figure around it.
    const float grow = 0.25f * std::max(b.x1 - b.x0, b.y1 - b.y0);
    b.x0 -= grow, b.x1 += grow, b.y0 -= grow, b.y1 += grow;
  }
  if (b.Empty()) AddBounds(fig, b, scratch);
  if (!b.Empty()) {
    const float half = 0.5f * std::max(b.x1 - b.x0, b.y1 - b.y0) * (1 + margin);
    const engine::Vec3 here = cam.Node()->Position();
    cam.Node()->SetPosition({0.5f * (b.x0 + b.x1), 0.5f * (b.y0 + b.y1), here.z});
    cam.orthographicSize = std::max(half, 0.05f);
  }

  engine::Texture* texture = device.CreateRenderTarget(pictureSize, pictureSize);
  if (texture) {
    GetWorld().System<engine::RenderSystem>().DrawCameraInto(cam, *texture);
    m_pictures.push_back({type, id, texture});
    ++m_paintCount;
  } else {
    engine::Log::Warning("No texture for the shop picture of " + entry.avatar);
  }
  for (engine::SceneNode* piece : m_pieces) GetWorld().DestroyImmediate(piece);
  m_pieces.clear();
}

}  // namespace game
