// The game scene. Objects are made in the order they must wake: the skin and the asset
// registry first, then the pool, the board controller and the UI root with the referee, and
// the board builder last, whose waking loads the level and hands it to the referee.
#include "scenes/GameScene.h"
#include "scenes/ServicesContent.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/AssetConfig.h"
#include "skins/BallTemplate.h"
#include "board/CreateCube.h"
#include "board/EffectPool.h"
#include "board/ColourSymbols.h"
#include "board/GameControl.h"
#include "board/HintView.h"
#include "flow/LevelTargetManager.h"
#include "flow/NovicePanel.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/RenderHooks.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "scenes/GameButtonsBuild.h"
#include "scenes/GameSceneParts.h"
#include "scenes/LosePanelBuild.h"
#include "scenes/PanelParts.h"
#include "scenes/PropsBuild.h"
#include "scenes/Scenes.h"
#include "scenes/TipsViewBuild.h"
#include "scenes/UiBuild.h"
#include "scenes/VictoryPanelBuild.h"
#include "skins/SkinSwitch.h"
#include "toolutil/LanguageTool.h"
#include "toolutil/LocalData.h"
#include "toolutil/UIObjectMask.h"

namespace scenes {

using namespace engine;

namespace {

// Half the view height: a 9-column board (6.24 units with its balls) fits the 7.2-unit-wide
// view with margins, and 9 rows fit between the top quarter and the bottom 15 % kept for UI.
constexpr float kOrthoSize = 6.4f;

const Color kPanelText{1, 1, 1, 1};
// Texts on the light panels.
const Color kInkText{0.22f, 0.1f, 0.45f, 1};

GameObject* Hidden(GameObject* g) {
  g->SetActive(false);
  return g;
}

SpriteRenderer* AddSprite(GameObject* g, const std::string& path, Vector2 size, int order,
                          Color color = {1, 1, 1, 1}) {
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = Resources::LoadSprite(path);
  sr->size = size;
  sr->sortingOrder = order;
  sr->color = color;
  return sr;
}

// ---- world templates ----

GameObject* MakeWall(GameObject* parent) {
  GameObject* wall = GameObject::Create("Wall", parent);
  wall->layer = skins::kBoardLayer;
  // No collider: the pointer's ray never reaches a wall, so a wall can never join a chain.
  GameObject* cube = GameObject::Create("_Cube", wall);
  auto* mesh = cube->AddComponent<MeshRenderer>();
  // The builder shows walls at scale 0.5: 0.68 units, a cell with a hair of gap.
  mesh->size = {1.36f, 1.36f};
  mesh->material().texture = Resources::LoadSprite("Sprites/Board/wall");
  Hidden(GameObject::Create("Effect", wall));
  return Hidden(wall);
}

GameObject* MakeDirs(GameObject* parent) {
  GameObject* dirs = GameObject::Create("Dirs", parent);
  // Shown at 0.25 under a ball of scale 2: world sizes are half the numbers below.
  AddSprite(dirs, "Sprites/Board/cross_ball_overlay", {1.1f, 1.1f}, 1, {1, 1, 1, 0.9f});
  Sprite spark = Resources::LoadSprite("Sprites/Board/spark");
  for (int k = 0; k < 4; ++k) {
    GameObject* d = GameObject::Create("Dir" + std::to_string(k), dirs);
    auto* ps = d->AddComponent<ParticleSystem>();
    ps->sprite = spark;
    ps->direction = 90.f * static_cast<float>(k);
    ps->spread = 6;
    ps->loop = true;
    ps->emissionRate = 5;
    ps->startSpeed = 0.8f;
    ps->startLifetime = 0.45f;
    ps->startSize = 0.1f;
    ps->sortingOrder = 1;
  }
  return Hidden(dirs);
}

GameObject* MakeFireworks(Vector3 at, Color color, const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform().SetPosition(at);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->sprite = Resources::LoadSprite("Sprites/Board/firework");
  ps->bursts = {{0, 60}, {0.15f, 30}};
  ps->startColor = color;
  ps->startSpeed = 3.2f;
  ps->startLifetime = 1.2f;
  ps->startSize = 0.3f;
  ps->gravity = 2.f;
  ps->duration = 1.5f;
  ps->sortingOrder = 20;
  return Hidden(g);
}

struct WorldTemplates {
  std::vector<GameObject*> basePrefabs;
  GameObject *dirs, *ice, *wall, *nova, *line, *blackBG, *lightning, *fragments, *bomb, *rocket,
      *lifeFast;
};

WorldTemplates MakeWorldTemplates() {
  WorldTemplates t{};
  GameObject* root = GameObject::Create("WorldTemplates");
  static const char* kBase[8][2] = {{"Blue", "blue"},     {"Green", "green"}, {"Red", "red"},
                                    {"Yellow", "yellow"}, {"Any", "any"},     {"Linght", "lightning"},
                                    {"AM", "white"},      {"PP", "white"}};
  for (auto& b : kBase)
    t.basePrefabs.push_back(skins::MakeBallTemplate(b[0], std::string("Sprites/Ball/") + b[1], root));

  t.dirs = MakeDirs(root);

  t.ice = GameObject::Create("Ice", root);
  AddSprite(t.ice, "Sprites/Board/ice2", {0.74f, 0.74f}, 2, {1, 1, 1, 0.92f});
  Hidden(t.ice);

  t.wall = MakeWall(root);

  t.nova = GameObject::Create("Nova", root);
  AddSprite(t.nova, "Sprites/Board/nova", {0.5f, 0.5f}, 3, {1, 1, 1, 0.9f});
  auto* spin = t.nova->AddComponent<CubeRotate>();
  spin->Rotate = {0, 0, 1};
  spin->speed = 2;
  Hidden(t.nova);

  t.line = GameObject::Create("Line", root);
  auto* lr = t.line->AddComponent<LineRenderer>();
  lr->startWidth = lr->endWidth = 0.14f;
  lr->texture = Resources::LoadSprite("Sprites/Board/line");
  lr->positions = {{0, 0, 0}, {0, 0, 0}};
  lr->sortingOrder = -1;
  Hidden(t.line);

  t.blackBG = GameObject::Create("BlackBG", root);
  AddSprite(t.blackBG, "Sprites/Board/backdrop", {0.7f, 0.7f}, -2);
  Hidden(t.blackBG);

  t.lightning = GameObject::Create("LightningEffect", root);
  GameObject* bolt = GameObject::Create("Bolt", t.lightning);
  AddSprite(bolt, "Sprites/Board/strike", {5.f, 0.8f}, 6);
  t.lightning->AddComponent<RowStrike>();
  Hidden(t.lightning);

  t.fragments = GameObject::Create("Fragments", root);
  for (int k = 0; k < 6; ++k) {
    GameObject* piece = GameObject::Create("Piece" + std::to_string(k), t.fragments);
    auto* mr = piece->AddComponent<MeshRenderer>();
    mr->size = {0.17f, 0.17f};
    mr->material().texture = Resources::LoadSprite("Sprites/Board/shard" + std::to_string(k % 4));
    mr->sortingOrder = 4;
  }
  t.fragments->AddComponent<FragmentsBurst>();
  Hidden(t.fragments);

  t.bomb = GameObject::Create("Bomb", root);
  AddSprite(t.bomb, "Sprites/Board/bomb", {0.8f, 0.8f}, 5);
  Hidden(t.bomb);
  t.rocket = GameObject::Create("Rocket", root);
  AddSprite(t.rocket, "Sprites/Board/rocket", {0.8f, 0.8f}, 5);
  Hidden(t.rocket);
  t.lifeFast = GameObject::Create("LifeFast", root);
  AddSprite(t.lifeFast, "Sprites/Board/swapflash", {6.5f, 6.5f}, 5, {1, 1, 1, 0.85f});
  Hidden(t.lifeFast);
  return t;
}

// ---- UI ----

Text* Label(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, float fontSize) {
  Text* t = AddText(MakeRect(parent, name, anchor, pos, size), text, fontSize, kPanelText);
  t->outline = true;
  t->outlineColor = {0.08f, 0.02f, 0.2f, 0.8f};
  return t;
}

Text* Ink(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
          const std::string& text, float fontSize) {
  return AddText(MakeRect(parent, name, anchor, pos, size), text, fontSize, kInkText);
}

// The tutorial's class belongs to the flow; the scene that holds it lists it in the dump.
ORBLINK_INSPECT_PANEL(NovicePanel);

GameObject* MakeChainMeter(GameObject* ui) {
  AddImage(MakeRect(ui, "BorderBG", {0.5f, 1}, {0, -470}, {940, 36}), "Sprites/UI/bar_bg", {1, 1, 1, 1}, false);
  GameObject* border = MakeRect(ui, "Border", {0.5f, 1}, {0, -470}, {912, 20});
  for (int side = 0; side < 2; ++side) {
    GameObject* half = GameObject::Create(side == 0 ? "Left" : "Right", border);
    auto* rt = half->AddComponent<RectTransform>();
    rt->anchorMin = {side == 0 ? 0.f : 0.5f, 0};
    rt->anchorMax = {side == 0 ? 0.5f : 1.f, 1};
    rt->sizeDelta = {0, 0};
    // Both halves grow outward from the middle.
    Image* fill = AddImage(half, "", {1, 1, 1, 0.35f}, false);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = side == 0 ? 1 : 0;
    fill->fillAmount = 0;
    GameObject* edge = MakeFill(half, "border");
    Image* e = AddImage(edge, "", {1, 1, 1, 1}, false);
    e->type = Image::Type::Filled;
    e->fillAmount = 0;
    edge->AddComponent<FillFollower>();
  }
  return border;
}

GameObject* MakeTileTemplate(GameObject* parent) {
  GameObject* tile = MakeRect(parent, "BallTargetUI", {0.5f, 0.5f}, {0, 22}, {112, 112});
  AddImage(tile, "", {1, 1, 1, 1}, false);
  Text* count = Label(tile, "Text", {0.5f, 0}, {0, -36}, {170, 60}, "0/0", 44);
  (void)count;
  GameObject* check = MakeRect(tile, "check", {0.5f, 0}, {0, -36}, {64, 64});
  AddImage(check, "Sprites/UI/check", {1, 1, 1, 1}, false);
  check->SetActive(false);
  return Hidden(tile);
}

NovicePanel* MakeTutorialPanel(GameObject* ui, GameObject*& panelOut) {
  GameObject* p = MakeBackdrop(ui, "NovicePanel");
  GameObject* box = MakeRect(p, "Panel", {0.5f, 0.5f}, {0, 40}, {960, 1180});
  AddImage(box, "Sprites/UI/panel");
  auto* np = p->AddComponent<NovicePanel>();
  np->TittleText = Ink(box, "Title", {0.5f, 1}, {0, -120}, {820, 120}, "", 80);
  np->SwitchImage = AddImage(MakeRect(box, "Picture", {0.5f, 0.5f}, {0, 90}, {640, 400}), "",
                             {1, 1, 1, 1}, false);
  np->ContentText = Ink(box, "Content", {0.5f, 0.5f}, {0, -250}, {800, 220}, "", 48);
  np->LeftBtn = MakeButton(box, "LeftBtn", "Sprites/UI/arrow_left", {0, 0.5f}, {80, 90}, {110, 110});
  np->RightBtn = MakeButton(box, "RightBtn", "Sprites/UI/arrow_right", {1, 0.5f}, {-80, 90}, {110, 110});
  np->LeftBtn->gameObject()->SetActive(false);
  for (const char* s : {"guide_1_0", "guide_1_1", "guide_6_0", "guide_6_1", "guide_10_0",
                        "guide_10_1", "guide_17_0", "guide_17_1", "guide_22_0", "guide_22_1",
                        "guide_30_0", "guide_30_1"})
    np->guideSprites.push_back(Resources::LoadSprite(std::string("Sprites/Guide/") + s));
  Button* play = MakeButton(box, "Close", "Sprites/UI/button_green", {0.5f, 0}, {0, 120}, {420, 140},
                            "Play", 62);
  play->gameObject()->FindChild("Text")->SetName("Text-Play");
  play->onClick.AddListener([] {
    if (CreateCube* cc = CreateCube::instance()) cc->StartGame();
  });
  panelOut = Hidden(p);
  return np;
}

// ---- inspection ----

std::optional<Vector2> CellScreen(int col, int row) {
  CreateCube* cc = CreateCube::instance();
  Camera* cam = Camera::main();
  if (!cc || !cam) return std::nullopt;
  for (auto& [obj, rec] : cc->MappingTable)
    if (rec && rec->Col == col && rec->Row == row && obj && obj->activeInHierarchy()) {
      Vector3 s = cam->WorldToScreenPoint(obj->transform().position());
      return Vector2{s.x, s.y};
    }
  return std::nullopt;
}

bool Settled() {
  LevelTargetManager* ltm = LevelTargetManager::instance();
  if (ltm->LevelEnded()) return true;
  GameControl* gc = GameControl::instance();
  return gc->GameStart && gc->IsClick;
}

}  // namespace

std::string GameSceneStateJson() {
  // Members in the order they are documented, for whoever reads a dump by eye.
  using json = nlohmann::ordered_json;
  CreateCube* cc = CreateCube::instance();
  LevelTargetManager* ltm = LevelTargetManager::instance();
  json j;
  j["level"] = PlayerPrefs::GetInt(LocalData::Level, 0);
  j["levelFile"] = cc->LoadedLevel;
  j["step"] = ltm->step;
  GameControl* gc = GameControl::instance();
  j["gameStart"] = gc->GameStart;
  j["isClick"] = gc->IsClick;
  j["isWin"] = ltm->IsWinGame;
  auto shown = [ltm](const char* name) {
    GameObject* p = ltm->gameObject()->FindChild(name);
    return p && p->activeSelf();
  };
  j["victoryPanel"] = shown("VictoryPanel");
  j["lossPanel"] = shown("LossPanel");
  j["stars"] = ltm->AllstarCount;
  json targets = json::array();
  for (const LevelTarget& t : cc->root.levelTargetList) {
    auto it = ltm->BallTargetNumber.find(t.targetType);
    if (it == ltm->BallTargetNumber.end()) continue;
    const auto& n = it->second;
    bool listed = std::any_of(targets.begin(), targets.end(),
                              [&](const json& e) { return e["type"] == t.targetType; });
    if (listed) continue;
    targets.push_back({{"type", t.targetType}, {"got", n[0]}, {"need", n[1]}, {"done", n[2] != 0}});
  }
  j["targets"] = targets;
  std::vector<CubeInfo> recs;
  for (auto& [obj, rec] : cc->MappingTable)
    if (rec) recs.push_back(*rec);
  // Top row first, left to right: the order of the level file.
  std::stable_sort(recs.begin(), recs.end(), [](const CubeInfo& a, const CubeInfo& b) {
    return a.Row != b.Row ? a.Row > b.Row : a.Col < b.Col;
  });
  json cells = json::array();
  for (const CubeInfo& r : recs)
    cells.push_back({{"col", r.Col},
                     {"row", r.Row},
                     {"ballType", r.ballType},
                     {"color", GetCubeColorToString(r.CubeColor)},
                     {"gridType", r.gridType}});
  j["cells"] = cells;
  json ice = json::array();
  for (const auto& [cell, hits] : cc->IceInfoList)
    ice.push_back({{"col", cell.first}, {"row", cell.second}, {"hits", hits}});
  j["ice"] = ice;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

void BuildGameScene() {
  AddServiceObjects(true);
  SkinSwitch::EnsureDefault();

  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetPosition({0, 0.85f, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->isMain = true;
  cam->orthographicSize = kOrthoSize;
  camObj->AddComponent<BoardView>();

  GameObject* gameBG = MakeCanvas("GameBG", -10, true);
  AddImage(MakeFill(gameBG, "BG"), "Sprites/Background/game", {1, 1, 1, 1}, false);

  WorldTemplates wt = MakeWorldTemplates();
  GameObject* boardRoot = GameObject::Create("Board");
  GameObject* pops = GameObject::Create("Pops");

  GameObject* vic = GameObject::Create("VicEffect");
  MakeFireworks({-1.6f, 2.4f, -2}, Color::RGBA8(255, 214, 74), "Firework0", vic);
  MakeFireworks({1.7f, 1.6f, -2}, Color::RGBA8(255, 110, 190), "Firework1", vic);
  MakeFireworks({0.1f, 0.2f, -2}, Color::RGBA8(120, 230, 255), "Firework2", vic);

  // ---- UI root with the referee ----
  GameObject* ui = MakeCanvas("GameUI", 0);
  // Its widgets (panels, tiles, the tutorial) keep touches off the board beneath them.
  ui->AddComponent<UIObjectMask>();
  // Translates every widget under the canvas named "<name>-<English>".
  ui->AddComponent<LanguageTool>();

  // Between the money line (ending at x 390) and the settings button (from x 935): a longer
  // title ("Уровень 120") shrinks to fit there instead of running under the coins.
  Text* levelText = Label(ui, "LevelText", {0.5f, 1}, {122, -72}, {515, 100}, "Level", 60);

  GameObject* topBar = MakeRect(ui, "TopBar", {0.5f, 1}, {0, -290}, {1040, 290});
  AddImage(topBar, "Sprites/UI/panel_dark", {1, 1, 1, 0.9f}, false);
  GameObject* moves = MakeRect(topBar, "Moves", {0, 0.5f}, {125, 0}, {210, 250});
  // One line, centred over the count and inside the bar's frame: the longest translation
  // ("Movimientos") is drawn smaller rather than over the frame.
  Label(moves, "Caption-Moves", {0.5f, 1}, {0, -40}, {200, 60}, "Moves", 36)->wrap = false;
  Label(moves, "step", {0.5f, 0.5f}, {0, -25}, {210, 130}, "0", 100);
  GameObject* starTarget = MakeRect(topBar, "StarTarget", {1, 0.5f}, {-125, 0}, {210, 250});
  AddImage(MakeRect(starTarget, "star", {0.5f, 0.5f}, {0, 30}, {110, 110}), "Sprites/UI/star", {1, 1, 1, 1}, false);
  Label(starTarget, "Text", {0.5f, 0.5f}, {0, -70}, {210, 70}, "0", 56);

  MakeChainMeter(ui);

  GameObject* uiTemplates = MakeFill(ui, "UITemplates");
  GameObject* tileTemplate = MakeTileTemplate(uiTemplates);
  GameObject* starTemplate = MakeRect(uiTemplates, "Star", {0.5f, 0.5f}, {0, 0}, {90, 90});
  AddImage(starTemplate, "Sprites/UI/star", {1, 1, 1, 1}, false);
  Hidden(starTemplate);

  // Drawn in this order: the booster bar (with its tips, shop and introduction) over the
  // scene's buttons, the pop-ups over the bar, so each dims and blocks what lies under it.
  GameButtons buttons = BuildGameButtons(ui);
  // The level's opening show moves the banner and the target panel every frame while the
  // rest of the screen stands still, and the renderer repaints from the first widget that
  // changed, over the box of all it draws from there. Drawn after the buttons, which they
  // never overlap, only the booster bar follows them, not the top row of buttons too. They
  // stay under the bar, whose shop must cover the target panel.
  GameObject* tips = MakeRect(ui, "Tips", {0.5f, 0.5f}, {-1080, 0}, {1080, 470});
  AddImage(tips, "", {0.1f, 0.04f, 0.3f, 0.8f}, false);
  Label(tips, "Text-Reach the targets!", {0.5f, 1}, {0, -60}, {1000, 90}, "Reach the targets!", 58);
  tips->SetActive(false);
  // Anchored at the UI root's top-left corner, so (width / 2, -height / 2) is the screen middle.
  GameObject* targetPanel = MakeRect(ui, "TargetPanel", {0, 1}, {540, -290}, {600, 250});
  GameObject* tileParent = MakeFill(targetPanel, "BallTargetUI_Parent");

  BuildProps(ui);
  BuildGamePopups(ui, buttons);
  BuildVictoryPanel(ui);
  BuildLosePanel(ui);
  GameObject* novicePanel = nullptr;
  MakeTutorialPanel(ui, novicePanel);

  auto* ltm = ui->AddComponent<LevelTargetManager>();
  ltm->Tips = tips;

  BuildTipsView();
  // The panels above stay hidden until a level ends or a button opens one; made ready to draw
  // now, their first opening in a session costs what a later one does.
  engine::RenderHooks::RequestPreparation();

  // ---- registry, pool, controller, builder ----
  GameObject* cfgObj = GameObject::Create("AssetConfig");
  auto* cfg = cfgObj->AddComponent<AssetConfig>();
  cfg->BasePrefabs = wt.basePrefabs;
  cfg->CubeParent = boardRoot;
  cfg->PopsParent = pops;
  cfg->Line = wt.line;
  cfg->Dirs = wt.dirs;
  cfg->Ice = wt.ice;
  cfg->Wall = wt.wall;
  cfg->Nova = wt.nova;
  cfg->IceSprite = {Resources::LoadSprite("Sprites/Board/ice0"), Resources::LoadSprite("Sprites/Board/ice1"),
                    Resources::LoadSprite("Sprites/Board/ice2")};
  cfg->LightningEffect = wt.lightning;
  cfg->BallTargetUI = tileTemplate;
  cfg->BallTargetUI_Parent = tileParent;
  cfg->BallTargetUISprite = {{"e_change", Resources::LoadSprite("Sprites/Target/any")},
                             {"e_thunder", Resources::LoadSprite("Sprites/Target/thunder")},
                             {"e_ice", Resources::LoadSprite("Sprites/Target/ice")}};
  cfg->Fragments = wt.fragments;
  cfg->Star = starTemplate;
  cfg->Bomb = wt.bomb;
  cfg->Rocket = wt.rocket;
  cfg->LifeFast = wt.lifeFast;
  cfg->BlackBG = wt.blackBG;

  GameObject::Create("EffectPool")->AddComponent<EffectPool>();
  GameObject* control = GameObject::Create("GameControl");
  control->AddComponent<GameControl>();
  // The player's aids watch the controller from its own object.
  control->AddComponent<HintView>();
  control->AddComponent<ColourSymbols>();

  // Registry and referee must already be awake when this wakes (the batch wakes objects in
  // creation order).
  GameObject* builder = GameObject::Create("CreateCube");
  auto* cc = builder->AddComponent<CreateCube>();
  cc->NovicePanel = novicePanel;
  cc->LevelText = levelText;

  GameObject::Create("GameSceneState")->AddComponent<GameSceneState>();
  Inspect::stateJson() = [] { return GameSceneStateJson(); };
  Inspect::settled() = [] { return Settled(); };
  Inspect::cellScreen() = [](int col, int row) { return CellScreen(col, row); };
}

}  // namespace scenes
