#include "flow/LevelTargetManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "board/AssetConfig.h"
#include "board/EffectPool.h"
#include "board/GameControl.h"
#include "flow/LevelErrorToast.h"
#include "flow/PanelAds.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LocalData.h"
#include "toolutil/MusicUtil.h"

using namespace engine;

namespace {

void Play(const std::string& clip) { MusicUtil::Instance()->PlayEffectMusic(clip, false); }

RectTransform* RectOf(GameObject* g) { return g ? g->GetComponent<RectTransform>() : nullptr; }

// The anchored position that puts rt's pivot at a screen point, for flights between widgets
// of different parents: the UI's "local position" of a point.
Vector2 AnchoredAt(RectTransform* rt, Vector2 screen) {
  Vector2 keep = rt->anchoredPosition;
  rt->SetScreenPosition(screen);
  Vector2 at = rt->anchoredPosition;
  rt->anchoredPosition = keep;
  return at;
}

Tween AnchorX(RectTransform& rt, float to, float d) {
  RectTransform* p = &rt;
  return Tweens()
      .To<float>([p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; }, to, d)
      .SetTarget(p, detail::AliveWhile(rt.gameObject()));
}

Tween AnchorY(RectTransform& rt, float to, float d) {
  RectTransform* p = &rt;
  return Tweens()
      .To<float>([p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; }, to, d)
      .SetTarget(p, detail::AliveWhile(rt.gameObject()));
}

void ShowChild(GameObject* g, const char* name, bool show) {
  if (GameObject* ch = g ? g->FindChild(name) : nullptr) ch->SetActive(show);
}

void SetChildText(GameObject* g, const char* name, const std::string& text) {
  if (GameObject* ch = g ? g->FindChild(name) : nullptr)
    if (auto* t = ch->GetComponent<Text>()) t->text = text;
}

int SaturatingAdd(int a, int b) {
  int64_t s = int64_t(a) + b;
  return int(std::clamp<int64_t>(s, 0, std::numeric_limits<int>::max()));
}

// Tile spacing along the target panel, in canvas units.
constexpr float kTileSpacing = 150.f;

}  // namespace

void LevelTargetManager::Awake() {
  // Registration as the singleton is left to the accessor's search; the board's reports come
  // here from the moment it wakes.
  BoardReport::Register(this);
  StarTarget = GameObject::Find("StarTarget");
  Border = GameObject::Find("Border");
  if (GameObject* s = GameObject::Find("step")) stepText = s->GetComponent<Text>();
  if (!StarTarget || !Border || !stepText)
    Log::Warning("LevelTargetManager: the scene lacks StarTarget, Border or step");
}

void LevelTargetManager::OnDestroy() {
  sequence1.Kill();
  BoardReport::Unregister(this);
  SceneSingleton<LevelTargetManager>::OnDestroy();
}

bool LevelTargetManager::LevelEnded() const {
  auto shown = [this](const char* name) {
    GameObject* p = gameObject()->FindChild(name);
    return p && p->activeSelf();
  };
  return shown("VictoryPanel") || shown("LossPanel");
}

bool LevelTargetManager::PlayGoesOn() const { return step > 0 && !IsWinGame && !LevelEnded(); }

void LevelTargetManager::LevelCannotStart() { flow::ShowLevelErrorToast(); }

void LevelTargetManager::Preview(const Root& root) {
  if (stepText) stepText->text = std::to_string(root.step);
}

void LevelTargetManager::Init(const Root& root) {
  step = root.step;
  // The victory panel adds the stored count to the lasting total: a level in which no star
  // lands must not hand on the stars of the level played before it.
  PlayerPrefs::SetInt(LocalData::TempStarCount, 0);
  if (stepText) stepText->text = std::to_string(step);

  AssetConfig* cfg = AssetConfig::instance();
  for (const LevelTarget& t : root.levelTargetList) {
    if (BallTargetNumber.count(t.targetType)) {
      // A second entry for a type could never be told apart from the first; counting it once
      // keeps the level winnable.
      Log::Warning("LevelTargetManager: target \"" + t.targetType + "\" listed twice; the first counts");
      continue;
    }
    GameObject* tile = nullptr;
    if (cfg->BallTargetUI && cfg->BallTargetUI_Parent) {
      tile = GameObject::Instantiate(cfg->BallTargetUI, cfg->BallTargetUI_Parent);
      tile->SetName(t.targetType);
      tile->SetActive(true);
      if (auto* img = tile->GetComponent<Image>()) {
        auto s = cfg->BallTargetUISpriteDic.find(t.targetType);
        if (s != cfg->BallTargetUISpriteDic.end()) img->sprite = s->second;
        auto c = cfg->BallTargetUIColorDic.find(t.targetType);
        if (c != cfg->BallTargetUIColorDic.end()) img->color = c->second;
      }
      SetChildText(tile, "Text", "0/" + std::to_string(t.number));
      ShowChild(tile, "Text", true);
      ShowChild(tile, "check", false);
    }
    BallTargetUITextDic[t.targetType] = tile;
    BallTargetNumber[t.targetType] = {0, t.number, 0};
  }
  BallTargeCount = static_cast<int>(BallTargetNumber.size());

  // Tiles stand in a row centred on their parent, in file order.
  if (cfg->BallTargetUI_Parent) {
    const auto& tiles = cfg->BallTargetUI_Parent->children();
    float n = static_cast<float>(tiles.size());
    for (size_t k = 0; k < tiles.size(); ++k)
      if (RectTransform* rt = RectOf(tiles[k]))
        rt->anchoredPosition = {(static_cast<float>(k) - (n - 1) * 0.5f) * kTileSpacing, 0};
  }
  BallTargetUI_Anim();
}

void LevelTargetManager::BallTargetUI_Anim() {
  if (RectTransform* rt = RectOf(gameObject())) {
    Vector2 size = rt->rectSize();
    width = size.x;
    height = size.y;
  }
  AssetConfig* cfg = AssetConfig::instance();
  GameObject* panel = cfg->BallTargetUI_Parent ? cfg->BallTargetUI_Parent->parent() : nullptr;
  RectTransform* panelRt = RectOf(panel);
  RectTransform* tipsRt = RectOf(Tips);

  Ref<LevelTargetManager> self = this;
  auto finish = [self] {
    LevelTargetManager* m = self.get();
    if (!m) return;
    m->openingDone_ = true;
    m->GameStart(true);
    m->StartCoroutine(m->PlayBallTargetUI_Anim2());
  };
  if (!panelRt) {
    Log::Warning("LevelTargetManager: no target panel; the level starts without its show");
    finish();
    return;
  }

  panel->transform().SetLocalScale({0, 0, 0});
  Vector2 P = panelRt->anchoredPosition;
  panelRt->anchoredPosition = {width * 0.5f, height * -0.5f};
  if (Tips) {
    Tips->SetActive(true);
    if (tipsRt) tipsRt->anchoredPosition = {-width, 0};
  }

  sequence1 = Tweens().CreateSequence();
  sequence1.SetTarget(this, [self] { return bool(self); });
  if (tipsRt) sequence1.Append(AnchorX(*tipsRt, 0, 0.5f));
  sequence1.Append(DOScale(panel->transform(), 1.2f, 0.3f));
  sequence1.AppendCallback([self] {
    if (LevelTargetManager* m = self.get()) m->StartCoroutine(m->PlayBallTargetUI_Anim2());
  });
  sequence1.AppendInterval(1.f);
  if (tipsRt) {
    sequence1.Append(AnchorX(*tipsRt, width, 0.4f));
    sequence1.Join(DOAnchorPos(*panelRt, {width * 0.5f + 50, height * -0.5f - 50}, 0.2f));
  } else {
    sequence1.Append(DOAnchorPos(*panelRt, {width * 0.5f + 50, height * -0.5f - 50}, 0.2f));
  }
  sequence1.Append(DOAnchorPos(*panelRt, P, 0.5f));
  sequence1.Join(DOScale(panel->transform(), 1.f, 0.4f));
  sequence1.AppendCallback(finish);
}

Routine LevelTargetManager::PlayBallTargetUI_Anim2() {
  if (!b) {
    Play("tap_start");
    b = true;
  }
  AssetConfig* cfg = AssetConfig::instance();
  if (!cfg->BallTargetUI_Parent) co_return;
  std::vector<Ref<GameObject>> tiles;
  for (GameObject* t : cfg->BallTargetUI_Parent->children()) tiles.emplace_back(t);
  for (const Ref<GameObject>& ref : tiles) {
    GameObject* tile = ref.get();
    if (!tile) continue;
    Tweens().CreateSequence()
        .Append(DOScale(tile->transform(), 1.1f, 0.3f))
        .Append(DOScale(tile->transform(), 1.f, 0.2f));
    if (RectTransform* rt = RectOf(tile)) {
      float y0 = rt->anchoredPosition.y;
      Tweens().CreateSequence().Append(AnchorY(*rt, y0 + 10, 0.3f)).Append(AnchorY(*rt, y0, 0.2f));
    }
    co_await WaitForSeconds(0.1f);
  }
}

void LevelTargetManager::UpdateTargetCount(const std::string& type) {
  auto it = BallTargetNumber.find(type);
  if (it == BallTargetNumber.end()) return;
  std::array<int, 3>& n = it->second;
  GameObject* tile = BallTargetUITextDic[type];
  if (n[0] < n[1]) {
    n[0] += 1;
    SetChildText(tile, "Text", std::to_string(n[0]) + "/" + std::to_string(n[1]));
  }
  if (n[0] >= n[1] && n[2] == 0) {
    ShowChild(tile, "Text", false);
    ShowChild(tile, "check", true);
    n[2] = 1;
    BallTargeCount -= 1;
  }
  CheckIsWin();
}

bool LevelTargetManager::CheckTargetIsComplete(const std::string& type, int& target) {
  auto it = BallTargetNumber.find(type);
  if (it == BallTargetNumber.end()) {
    target = 0;
    return true;
  }
  target = it->second[0];
  return it->second[0] >= it->second[1];
}

void LevelTargetManager::CheckIsWin() {
  if (BallTargeCount > 0) return;
  IsWinGame = true;
  BallTargeCount = 100;
  GameStart(false);
  // The moves left become stars on their way to the counter; they are already earned.
  earnedStars_ += std::max(step, 0);
  StoreWin();
  StartCoroutine(CreateStepToStar());
}

void LevelTargetManager::StoreWin() {
  // The game scene plays the stored level, read with 1 when absent; the same reading here
  // makes a fresh store move on to level 2 rather than replay level 1.
  int L = PlayerPrefs::GetInt(LocalData::Level, 1);
  if (L < 1) L = 1;
  wonLevel_ = L;
  if (L < std::numeric_limits<int>::max()) PlayerPrefs::SetInt(LocalData::Level, L + 1);
  int total = PlayerPrefs::GetInt(LocalData::StarCount, 0);
  PlayerPrefs::SetInt(LocalData::TempStarCount, earnedStars_);
  PlayerPrefs::SetInt(LocalData::StarCount, SaturatingAdd(total, earnedStars_));
  // The level ended here, so it is reported here and not when the panel comes up seconds
  // later: a player who leaves during the stars' flight is still counted as having passed
  // it, and the report's stored counters (a committed write each) do not fall in the frame
  // the victory panel opens in.
  PanelAds::LevelEnd(L, true);
  // A level's end is a safe point: the store's file alone then holds the win, and its backup
  // is refreshed.
  PlayerPrefs::Save();
}

void LevelTargetManager::StoreLateStars(int stars) {
  int total = PlayerPrefs::GetInt(LocalData::StarCount, 0);
  PlayerPrefs::SetInt(LocalData::TempStarCount, earnedStars_);
  PlayerPrefs::SetInt(LocalData::StarCount, SaturatingAdd(total, stars));
}

Routine LevelTargetManager::CreateStepToStar() {
  co_await WaitForSeconds(0.5f);
  Vector3 from{};
  if (RectTransform* rt = stepText ? stepText->rectTransform() : nullptr) from = rt->ScreenCenter();
  StartCoroutine(CreateVictStarAnim(from, step));
}

GameObject* LevelTargetManager::TakeStar(Vector3 screenPos) {
  AssetConfig* cfg = AssetConfig::instance();
  if (!StarTarget || !cfg->Star) return nullptr;
  GameObject* star = EffectPool::instance()->CreateObject("StarTarget", cfg->Star, screenPos, StarTarget);
  if (!star) return nullptr;
  // Widgets are placed by their rectangles, not their transforms: put it where it starts.
  if (RectTransform* rt = RectOf(star)) rt->SetScreenPosition(screenPos.xy());
  star->transform().SetAsLastSibling();
  return star;
}

Vector2 LevelTargetManager::StarHome(GameObject* star) const {
  GameObject* icon = StarTarget ? StarTarget->FindChild("star") : nullptr;
  RectTransform* rt = RectOf(star);
  RectTransform* irt = RectOf(icon);
  if (!rt) return {};
  return irt ? AnchoredAt(rt, irt->ScreenCenter()) : rt->anchoredPosition;
}

Routine LevelTargetManager::CreateVictStarAnim(Vector3 position, int starCount) {
  Ref<LevelTargetManager> self = this;
  float offset = 0;
  for (int k = 0; k < starCount; ++k) {
    GameObject* star = TakeStar(position);
    if (star) {
      Ref<GameObject> starRef = star;
      DOScale(star->transform(), 1.3f, 0.2f);
      if (RectTransform* rt = RectOf(star)) {
        Vector2 start = rt->anchoredPosition;
        Tweens().CreateSequence()
            .Append(DOAnchorPos(*rt, {start.x + 100 + offset, start.y - 200}, 0.2f))
            .AppendInterval(0.2f)
            .Append(DOAnchorPos(*rt, StarHome(star), 0.6f))
            .AppendCallback([self, starRef] {
              if (self) self->UpdateStarCount(starRef.get());
            });
      }
    }
    UpdateStepCount();
    Play("game_ball_clear");
    offset += 2;
    co_await WaitForSeconds(0.12f);
  }
  co_await WaitForSeconds(0.5f);
  if (GameObject* vic = GameObject::Find("VicEffect")) {
    for (int i = 0; i < 3 && i < static_cast<int>(vic->children().size()); ++i) {
      vic->children()[static_cast<size_t>(i)]->SetActive(true);
      Play("firework");
      co_await WaitForSeconds(0.2f);
    }
  }
  co_await WaitForSeconds(0.3f);
  ShowChild(gameObject(), "VictoryPanel", true);
  Play("game_victory");
}

void LevelTargetManager::AddStar(int Count, Vector3 Pos) {
  if (Count < 5) return;
  int stars = std::min((Count - 3) / 2, 3);
  earnedStars_ += stars;
  if (IsWinGame) {
    StoreLateStars(stars);
  } else {
    // The level's running count, as awarded: a star still in flight when the level is won
    // must not be missing from what the win stores.
    PlayerPrefs::SetInt(LocalData::TempStarCount, earnedStars_);
  }
  Camera* cam = Camera::main();
  Vector3 screen = cam ? cam->WorldToScreenPoint(Pos) : Pos;
  StartCoroutine(CreateStarAnim(screen, stars, 0.6f, false));
}

Routine LevelTargetManager::CreateStarAnim(Vector3 Pos2, int starCount, float speed, bool IsPlayShake) {
  Ref<LevelTargetManager> self = this;
  for (int k = 0; k < starCount; ++k) {
    GameObject* star = TakeStar(Pos2);
    if (star) {
      Ref<GameObject> starRef = star;
      DOScale(star->transform(), 1.3f, 0.2f);
      if (RectTransform* rt = RectOf(star)) {
        Vector2 start = rt->anchoredPosition;
        Tweens().CreateSequence()
            .Append(DOAnchorPos(*rt, {start.x + 50, start.y - 50}, 0.2f))
            .Append(DOAnchorPos(*rt, StarHome(star), speed))
            .AppendCallback([self, starRef] {
              if (self) self->UpdateStarCount(starRef.get());
            })
            // Shrinks back while it flies to the counter.
            .Insert(0.2f, DOScale(star->transform(), 1.f, 0.8f));
      }
    }
    if (IsPlayShake) MusicUtil::Instance()->PlayShake(ShakeType::Short);
    Play("game_ball_clear");
    co_await WaitForSeconds(0.4f);
  }
}

void LevelTargetManager::UpdateStarCount(GameObject* star) {
  // Only the counter's show: the star was stored when it was awarded.
  AllstarCount += 1;
  if (GameObject* t = StarTarget ? StarTarget->FindChild("Text") : nullptr) {
    if (auto* text = t->GetComponent<Text>()) text->text = std::to_string(AllstarCount);
    Tweens().Kill(&t->transform());
    t->transform().SetLocalScale({1, 1, 1});
    Tweens().CreateSequence()
        .Append(DOScale(t->transform(), 1.2f, 0.2f))
        .Append(DOScale(t->transform(), 1.f, 0.1f));
  }
  if (star) star->SetActive(false);
}

void LevelTargetManager::UpdateStepCount() {
  step -= 1;
  if (stepText) stepText->text = std::to_string(step);
  if (step <= 0) GameStart(false);
}

void LevelTargetManager::CheckIsLoss() {
  if (step > 0 || IsWinGame) return;
  // The panel takes the loss's safe point of the store.
  ShowChild(gameObject(), "LossPanel", true);
}

void LevelTargetManager::Addstep(int i) {
  step += i;
  if (stepText) stepText->text = std::to_string(step);
  GameStart(true);
}

void LevelTargetManager::GameStart(bool on) {
  GameControl::instance()->GameStart = on;
  gameStart_ = on;
}

void LevelTargetManager::PauseAnim() { sequence1.Pause(); }

void LevelTargetManager::UpdateBorder(Color color, int Count) {
  if (!Border) return;
  for (GameObject* child : Border->children()) {
    auto* img = child->GetComponent<Image>();
    if (!img) continue;
    Tweens().Kill(img);
    DOFillAmount(*img, baseSum * static_cast<float>(Count), 0.3f);
    if (Count != 0)
      if (GameObject* edge = child->FindChild("border"))
        if (auto* eimg = edge->GetComponent<Image>()) eimg->color = {color.r, color.g, color.b, 1};
  }
}
