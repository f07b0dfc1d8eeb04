#pragma once
// The shop's pictures: every head, skin, costume and weapon filmed once from its own templates
// into a texture of its own, and handed to the raw images that show an entry (the shop rows,
// the choose-weapon popup). A small studio, far from everything else, holds a figure: a head
// is filmed on the figure's head, a skin as the figure's upper body in that colour, a costume
// on its chest, a weapon alone. The pictures are painted at the start of the first render phase
// that has the catalogue and a device, kept while that device lives and painted again for the next
// one; steady frames only ask whether there is anything to paint.
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/ui/RawImage.h"
#include "game/economy/ItemSkinData.h"

namespace game {

class PlayerSkin;

class ItemPictures : public engine::Behaviour, public engine::TexturePainter {
  BX_BEHAVIOUR(ItemPictures)
 public:
  using TypeSkin = ItemSkinData::TypeSkin;
  static constexpr engine::InstanceOf<ItemPictures> Instance{};

  // The figure a head, skin or costume is shown on (the player's commander: a template with
  // a PlayerSkin and the rig's bones); only its looks are used.
  engine::Ref<engine::SceneNode> figure;
  // Films the studio; kept switched off so it draws only when asked.
  engine::Ref<engine::Camera> camera;
  // Where the figure and the pieces stand; active only while a picture is taken.
  engine::Ref<engine::SceneNode> stage;
  int pictureSize = 256;
  // Room around the subject, as a share of its size.
  float margin = 0.14f;
  // The figure's arms are lowered by this much (degrees): the rig's rest pose holds them out.
  float armsDown = 68;
  // The bone of the figure a costume is put on, below the figure's root; a skin is filmed on
  // it (the upper body).
  std::string costumeBone = "Model/hip/midle";
  // Between the two pieces of a two-handed weapon, in world units.
  float weaponGap = 0.42f;

  // Shows the entry's picture on `view` from now on (again after a new device). Replaces
  // what `view` showed before.
  void Show(engine::RawImage* view, const ItemSkinData& entry);
  // The entry's picture; nullptr before it is painted (no device, no catalogue yet).
  engine::Texture* PictureOf(TypeSkin type, int id) const;
  // How many pictures were taken so far (every entry once per device).
  int PaintCount() const { return m_paintCount; }

  void Awake() override;
  void OnDestroy() override;

  void Paint(engine::RenderDevice& device) override;
  void ReleaseTextures(engine::RenderDevice& device) override;

 private:
  struct Picture {
    TypeSkin type;
    int id;
    engine::Texture* texture;
  };
  struct Binding {
    engine::Ref<engine::RawImage> view;
    TypeSkin type;
    int id;
  };

  bool EnsureFigure();
  void PaintEntry(engine::RenderDevice& device, const ItemSkinData& entry, int id);
  engine::SceneNode* Piece(engine::SceneNode* templ, engine::SceneNode* parent);
  void Rebind();

  engine::Ref<engine::SceneNode> m_figure;
  engine::Ref<PlayerSkin> m_skin;
  engine::Ref<engine::SceneNode> m_props;   // a weapon's pieces stand here
  engine::Ref<engine::SceneNode> m_holder;  // inactive: copies are made here
  std::vector<Picture> m_pictures;
  std::vector<Binding> m_bindings;
  std::vector<engine::SceneNode*> m_pieces;  // of the picture being taken
  bool m_painted = false;
  int m_paintCount = 0;
};

}  // namespace game
