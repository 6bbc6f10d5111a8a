// Ray casts, camera mapping, the draw order of the world and the UI's hit test and clicks.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/RenderHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/UiBuild.h"
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::WorldTest;

namespace {
// Builds small scenes in code and checks what the engine's queries and draw list report about
// them. Objects go into the shared World, a step lets colliders, layout and input take effect, and
// then the ray hit, draw list or click count is compared. The pointer tests feed a press, move or
// release and run one Frame after it, so the world handles it in a step of its own. Each test
// first sets the screen to 1080 by 1920, since the pixel positions written in the tests hold for
// that size alone.
Camera* MakeCamera(float size = 5) {
  GameObject* g = GameObject::Create("Main Camera");
  g->transform().SetPosition({0, 0, -10});
  auto* c = g->AddComponent<Camera>();
  c->orthographicSize = size;
  return c;
}
// Tests tell hits apart by the object's name, so balls in one scene need different names. The
// radius is in the object's own units and grows with its parents' scale.
GameObject* Ball(const std::string& name, Vector3 pos, int layer, float radius = 0.3f) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(pos);
  g->layer = layer;
  g->AddComponent<SphereCollider>()->radius = radius;
  return g;
}
// The world steps before the input frame is closed: a press or release fed beforehand must still
// be visible to the components during the step, and gone by the next one.
void Frame() {
  World::Get().Step(1.f / 60.f);
  Input::EndFrame();
}
}  // namespace

TEST_F(WorldTest, CameraMapsScreenAndWorldBothWays) {
  Screen::SetSize(1080, 1920);
  Camera* cam = MakeCamera(5);  // 10 units tall: 192 px per unit
  Vector3 s = cam->WorldToScreenPoint({1, -2, 0});
  // One unit right of the centre is 540 + 192 = 732, and two units down is 960 - 384 = 576,
  // because screen y grows upwards like world y.
  EXPECT_FLOAT_EQ(s.x, 540 + 192);
  EXPECT_FLOAT_EQ(s.y, 960 - 384);
  // Mapping (732, 576) back must give (1, -2) again; the tolerance takes up float rounding.
  Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, 10});
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, -2, 1e-5);
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(WorldTest, RaycastTakesTheNearestHitOnAllowedLayersWithinReach) {
  Screen::SetSize(1080, 1920);
  Camera* cam = MakeCamera();
  // The camera stands at z -10 and looks towards larger z, so a smaller z is nearer. Seen from it,
  // the order is inactive (-1), other layer (0), near (1), far (2), which leaves a different ball
  // to win as each filter applies.
  Ball("far", {0, 0, 2}, 8);
  Ball("near", {0, 0, 1}, 8);
  Ball("other layer, nearest", {0, 0, 0}, 5);
  // It is the nearest of all and on the wanted layer, so its being inactive is the one thing that
  // keeps it from being hit.
  Ball("inactive", {0, 0, -1}, 8)->SetActive(false);
  Step();
  Ray ray = cam->ScreenPointToRay({540, 960});
  RaycastHit hit;
  struct Case { int mask; float maxDistance; const char* expect; };
  // The mask has one bit per layer: 1 << 8 allows layer 8 alone, and 1 << 3 a layer no ball is on.
  // A reach of 5 ends well short of the first sphere, so the right mask still finds nothing.
  for (Case c : {Case{1 << 8, 1000, "near"}, Case{Physics::kAllLayers, 1000, "other layer, nearest"},
                 Case{1 << 8, 5, nullptr}, Case{1 << 3, 1000, nullptr}}) {
    bool found = Physics::Raycast(ray, hit, c.maxDistance, c.mask);
    if (!c.expect) {
      EXPECT_FALSE(found) << "mask " << c.mask << " reach " << c.maxDistance;
      // After a miss there is no hit to look at; the variable may still hold the one from an
      // earlier case.
      continue;
    }
    ASSERT_TRUE(found) << c.expect;
    EXPECT_EQ(hit.gameObject()->name(), c.expect);
  }
  // Off to the side by more than the radius misses; destroyed colliders are gone next frame.
  EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({540 + 192 * 0.35f, 960}), hit));
  // With this ball gone, the next on layer 8 is the far one. The ball on layer 5 is still closer,
  // so the mask has to keep working too.
  GameObject::Destroy(GameObject::Find("near"));
  Step();
  ASSERT_TRUE(Physics::Raycast(ray, hit, 1000, 1 << 8));
  EXPECT_EQ(hit.gameObject()->name(), "far");
}

// A sphere's centre offset turns and scales with its object; one without an offset sits on
// the object's position.
TEST_F(WorldTest, RaycastFindsASphereWhereItsOffsetCentreLies) {
  Screen::SetSize(1080, 1920);
  Camera* cam = MakeCamera();  // 192 px per unit, y up, the world's origin at the screen's centre
  GameObject* holder = GameObject::Create("holder");
  // The centre (1, 0, 0) is doubled to (2, 0, 0) by the scale and then turned a quarter about z to
  // (0, 2, 0). The radius doubles as well, from 0.25 to 0.5.
  holder->transform().SetLocalEulerAngles({0, 0, 90});
  holder->transform().SetLocalScale({2, 2, 2});
  GameObject* ball = Ball("offset", {0, 0, 0}, 8, 0.25f);
  // Passing false keeps the ball's local values, so it takes on the holder's turn and scale rather
  // than being adjusted to stay as it was in the world.
  ball->SetParent(holder, false);
  ball->GetComponent<SphereCollider>()->center = {1, 0, 0};  // (0, 2) in the world, radius 0.5
  Ball("plain", {-3, 0, 0}, 8, 0.25f);
  Step();
  RaycastHit hit;
  // The ray passes 1.6 units up, 0.4 below the centre at 2. That is within the scaled radius of
  // 0.5 but beyond the unscaled 0.25, so the hit proves both the moved centre and the scale.
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({540, 960 + 1.6f * 192}), hit));
  EXPECT_EQ(hit.gameObject()->name(), "offset");
  EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({540, 960}), hit)) << "where the object itself is";
  EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({540 + 2 * 192, 960}), hit)) << "the offset unturned";
  // The ray is 0.2 to the right of the plain ball's centre at x -3, inside its radius of 0.25.
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({540 - 3 * 192 + 0.2f * 192, 960}), hit));
  EXPECT_EQ(hit.gameObject()->name(), "plain");
}

TEST_F(WorldTest, WorldDrawsByOrderThenFarFirst) {
  Screen::SetSize(1080, 1920);
  MakeCamera();
  // The texture's path doubles as the object's name, so the order of drawing can be read back from
  // the commands.
  auto add = [](const char* tex, float z, int order) {
    GameObject* g = GameObject::Create(tex);
    g->transform().SetPosition({0, 0, z});
    auto* r = g->AddComponent<MeshRenderer>();
    r->material().texture = Sprite{tex, TextureRegistry::Id(tex), 1, 1};
    r->sortingOrder = order;
  };
  add("front", -1, 0);
  add("back", 1, 0);
  // At z 5 this is the farthest and would be drawn first by depth. Its higher sorting order must
  // outweigh that and put it last.
  add("overlay", 5, 2);
  Step();
  DrawList dl;
  BuildDrawList(dl);
  std::vector<std::string> order;
  for (auto& c : dl.commands) order.push_back(TextureRegistry::Path(c.texture));
  EXPECT_EQ(order, (std::vector<std::string>{"back", "front", "overlay"}));
}

TEST_F(WorldTest, UiHitTestTopmostAndMaskedAndClickNeedsReleaseOverTheButton) {
  Screen::SetSize(1080, 1920);
  GameObject* canvas = scenes::MakeCanvas("UI", 0);
  int clicks = 0;
  // Centred on (540, 960), the button covers x 440 to 640 and y 910 to 1010.
  Button* b = scenes::MakeButton(canvas, "Btn", "", {0.5f, 0.5f}, {0, 0}, {200, 100}, "Go");
  b->onClick.AddListener([&] { ++clicks; });
  // A clipped child outside its mask's rectangle cannot be hit.
  GameObject* masked = scenes::MakeRect(canvas, "Masked", {0.5f, 0.8f}, {0, 0}, {100, 100});
  // The mask covers x 490 to 590 around y 1536. Its child sits 300 to the right, from 790 to 890,
  // so the probe at x 840 is over the child but outside the mask.
  masked->AddComponent<Mask>();
  scenes::AddImage(masked, "");
  GameObject* overflow = scenes::MakeRect(masked, "Overflow", {0.5f, 0.5f}, {300, 0}, {100, 100});
  scenes::AddImage(overflow, "");
  Step();

  EXPECT_EQ(EventSystem::RaycastTop({540, 960})->gameObject()->name(), "Btn");
  EXPECT_EQ(EventSystem::RaycastTop({100, 100}), nullptr);
  EXPECT_EQ(EventSystem::RaycastTop({540 + 300, 1536}), nullptr) << "outside the mask";
  EXPECT_EQ(EventSystem::RaycastTop({540, 1536})->gameObject()->name(), "Masked");

  // Press and release must both be over the button: moving 20 px within it still clicks, while
  // letting go elsewhere or arriving with the pointer already down does not.
  struct Case { Vector2 down, up; int clicks; };
  for (Case c : {Case{{540, 960}, {560, 970}, 1}, Case{{540, 960}, {900, 300}, 0},
                 Case{{100, 100}, {540, 960}, 0}}) {
    clicks = 0;
    Input::FeedPointerDown(c.down);
    Frame();
    Input::FeedPointerUp(c.up);
    Frame();
    EXPECT_EQ(clicks, c.clicks) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
  }
  // The same spot counted as a click above, so the flag alone must stop it here.
  b->interactable = false;
  clicks = 0;
  Input::FeedPointerDown({540, 960});
  Frame();
  Input::FeedPointerUp({540, 960});
  Frame();
  EXPECT_EQ(clicks, 0) << "not interactable";
}

TEST_F(WorldTest, UiHitTestListsEveryGraphicUnderThePointTopmostFirst) {
  Screen::SetSize(1080, 1920);
  GameObject* canvas = scenes::MakeCanvas("UI", 0);
  // More graphics on one object than the walk keeps at hand, with a disabled one among them.
  GameObject* many = scenes::MakeRect(canvas, "Many", {0.5f, 0.5f}, {0, 0}, {200, 200});
  // Holds the graphics expected to be hit, in the order they are drawn: ten of the eleven images,
  // then the ones under the switched-off group and the inner canvas.
  std::vector<Graphic*> drawn;
  for (int i = 0; i < 11; ++i) {
    Image* img = many->AddComponent<Image>();
    if (i == 4) img->SetEnabled(false);
    else drawn.push_back(img);
  }
  // A group that lets the pointer through hides its graphics from the test, one that is
  // switched off does not; a canvas inside starts its layout afresh.
  GameObject* through = scenes::MakeRect(many, "Through", {0.5f, 0.5f}, {0, 0}, {50, 50});
  through->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  scenes::AddImage(through, "");
  GameObject* off = scenes::MakeRect(many, "Off", {0.5f, 0.5f}, {0, 0}, {50, 50});
  auto* offGroup = off->AddComponent<CanvasGroup>();
  offGroup->blocksRaycasts = false;
  offGroup->SetEnabled(false);
  drawn.push_back(scenes::AddImage(off, ""));
  GameObject* inner = scenes::MakeRect(off, "Inner", {0, 0}, {0, 0}, {10, 10});
  // By its own rectangle, 10 by 10 at the corner of its parent, this object would not reach the
  // probed centre. As a canvas it spans the screen, so it is hit there and even far outside its
  // parents.
  inner->AddComponent<Canvas>();
  drawn.push_back(scenes::AddImage(inner, ""));
  Step();

  std::vector<Graphic*> hits;
  canvas->GetComponent<GraphicRaycaster>()->Raycast({540, 960}, hits);
  // What is drawn last lies on top, so the hits are the drawn list read backwards.
  EXPECT_EQ(hits, std::vector<Graphic*>(drawn.rbegin(), drawn.rend()));
  hits.clear();
  canvas->GetComponent<GraphicRaycaster>()->Raycast({540 + 150, 960}, hits);
  EXPECT_EQ(hits, std::vector<Graphic*>{drawn.back()}) << "only the inner canvas spans the screen there";
}

TEST_F(WorldTest, DraggingAScrollViewCancelsTheClickAndMovesTheContent) {
  Screen::SetSize(1080, 1920);
  GameObject* canvas = scenes::MakeCanvas("UI", 0);
  GameObject* view = scenes::MakeRect(canvas, "View", {0.5f, 0.5f}, {0, 0}, {600, 600});
  scenes::AddImage(view, "");
  auto* sr = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view);
  auto* crt = content->AddComponent<RectTransform>();
  // The content hangs from the view's top-left corner, so a positive y moves it up. With 2000
  // units in a view of 600, it can travel 1400.
  crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
  crt->sizeDelta = {600, 2000};
  sr->content = crt;
  int clicks = 0;
  // The view's top is at y 1260 and the button's centre 300 below it, at 960, so the press at
  // (540, 960) lands on the button.
  Button* b = scenes::MakeButton(content, "Item", "", {0.5f, 1}, {0, -300}, {400, 200});
  b->onClick.AddListener([&] { ++clicks; });
  Step();
  Input::FeedPointerDown({540, 960});
  Frame();
  // Ten moves of 20 px make 200 in all. The check below asks for more than 150, which leaves room
  // for a drag that starts a little late.
  for (int i = 1; i <= 10; ++i) {
    Input::FeedPointerMove({540, 960.f + 20 * i});
    Frame();
  }
  Input::FeedPointerUp({540, 1160});
  Frame();
  // The button has moved up with the content and is still under the pointer on release, so without
  // the cancelling this would count as a click.
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(crt->anchoredPosition.y, 150.f);
  float afterRelease = crt->anchoredPosition.y;
  // Half a second of frames without input: whatever the content still moves comes from the speed
  // it had at release.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_GT(crt->anchoredPosition.y, afterRelease) << "keeps gliding";
  EXPECT_LE(crt->anchoredPosition.y, 1400.f) << "stops at the end";
}

TEST_F(WorldTest, SlicedImageKeepsItsCornersAtAnySize) {
  Screen::SetSize(1080, 1920);
  GameObject* canvas = scenes::MakeCanvas("UI", 0);
  GameObject* g = scenes::MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 400});
  auto* img = g->AddComponent<Image>();
  img->sprite = Sprite{"Sprites/UI/panel", TextureRegistry::Id("Sprites/UI/panel"), 256, 256};
  img->SetSliced(64);
  Step();
  // A patch is two triangles, six vertices. At 100 wide, two corners of 64 do not fit and shrink
  // to 50 each; the middle column vanishes and two columns by three rows remain, 6 patches instead
  // of 9.
  struct Case { Vector2 size; float cornerW, cornerH; size_t patches; };
  // A panel narrower than two corners has no middle column left to draw.
  for (Case c : {Case{{800, 400}, 64, 64, 9}, Case{{100, 400}, 50, 64, 6}, Case{{800, 1000}, 64, 64, 9}}) {
    g->GetComponent<RectTransform>()->sizeDelta = c.size;
    // There is no step after the size is changed: the draw list has to follow the new size by
    // itself.
    DrawList dl;
    BuildDrawList(dl);
    ASSERT_EQ(dl.vertices.size(), c.patches * 6u) << c.size.x;
    // The first patch is the bottom-left corner: its size is the border, shrunk only when the
    // panel is narrower than two corners; its texture coordinates cover the sprite's corner.
    float x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    // Takes the bounding box of the first patch, so the check does not depend on the order of its
    // vertices.
    for (int i = 0; i < 6; ++i) {
      x0 = std::min(x0, dl.vertices[i].pos.x);
      x1 = std::max(x1, dl.vertices[i].pos.x);
      y0 = std::min(y0, dl.vertices[i].pos.y);
      y1 = std::max(y1, dl.vertices[i].pos.y);
    }
    EXPECT_NEAR(x1 - x0, c.cornerW, 1e-3) << c.size.x;
    EXPECT_NEAR(y1 - y0, c.cornerH, 1e-3) << c.size.x;
    // Texture v runs downwards, so the bottom-left corner of the sprite is (0, 1).
    EXPECT_NEAR(dl.vertices[0].uv.x, 0, 1e-6);
    EXPECT_NEAR(dl.vertices[0].uv.y, 1, 1e-6);
  }
}

TEST_F(WorldTest, DropdownOpensOnAClickAndAChosenOptionSetsTheValue) {
  Screen::SetSize(1080, 1920);
  GameObject* canvas = scenes::MakeCanvas("UI", 0);
  GameObject* g = scenes::MakeRect(canvas, "Lang", {0.5f, 0.5f}, {0, 300}, {400, 90});
  scenes::AddImage(g, "");
  auto* dd = g->AddComponent<Dropdown>();
  dd->options = {"English", "Deutsch", "日本語"};
  dd->captionText = scenes::MakeLabel(g, "", 40);
  // Not a valid option index, so a callback that never comes cannot pass for a choice.
  int changed = -1;
  dd->onValueChanged = [&](int v) { changed = v; };
  Step();
  EXPECT_EQ(dd->captionText->text, "English");
  auto tap = [](Vector2 p) {
    Input::FeedPointerDown(p);
    Frame();
    Input::FeedPointerUp(p);
    Frame();
  };
  // The caption spans y 1215 to 1305. The list starts at 1215, so the second tap, at 1260 - 45 -
  // 225 = 990, is the middle of the third item, index 2.
  tap({540, 960 + 300});
  ASSERT_TRUE(dd->isShown());
  // Items hang below the caption, 90 units each: the third is 2.5 items down.
  tap({540, 960 + 300 - 45 - 90 * 2.5f});
  EXPECT_FALSE(dd->isShown());
  EXPECT_EQ(dd->value, 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(dd->captionText->text, "日本語");
}
