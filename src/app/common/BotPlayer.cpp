#include "app/common/BotPlayer.h"

#include <algorithm>
#include <sstream>

#include "app/common/App.h"
#include "app/common/Script.h"
#include "board/CreateCube.h"
#include "board/GameControl.h"
#include "board/InstanceAlgorithm.h"
#include "flow/LevelTargetManager.h"
#include "flow/NovicePanel.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/World.h"
#include "platform/ui/Button.h"

namespace bot {

namespace {

// Long enough for the opening show, the tutorial and any resolution with its strikes.
constexpr float kStartLimitSeconds = 60.f;
constexpr float kSettleLimitSeconds = 120.f;
// A chain the game refuses this often in a row means the bot's rules and the game's differ.
constexpr int kRefusalLimit = 3;
// More moves than any level grants: a guard against a game that never spends one.
constexpr int kMoveLimit = 400;

double Completion(const Board& b) {
  if (b.targets.empty()) return 0;
  double sum = 0;
  for (const Target& t : b.targets) sum += t.need > 0 ? std::min(1.0, double(t.got) / t.need) : 1.0;
  return sum / double(b.targets.size());
}

// The tutorial panel holds the level until its close control is used; the bot taps it. The
// scene builds one panel, shown or not: it is looked up once per play, not every frame of the
// opening.
bool CloseTutorial(engine::Ref<NovicePanel>& found) {
  if (!found) found = engine::GameObject::FindObjectOfType<NovicePanel>(true);
  NovicePanel* panel = found.get();
  if (!panel || !panel->gameObject()->activeInHierarchy()) return false;
  engine::GameObject* close = panel->gameObject()->FindChild("Panel/Close");
  engine::Button* b = close ? close->GetComponent<engine::Button>() : nullptr;
  if (!b || !close->activeInHierarchy()) return false;
  b->Click();
  return true;
}

// The board as the scene holds it, read straight from the controller and the referee.
void ReadScene(Board& b) {
  static_cast<rules::Board&>(b) = GameControl::instance()->ReadBoard();
  LevelTargetManager* ref = LevelTargetManager::instance();
  b.targets.clear();
  for (const LevelTarget& t : CreateCube::instance()->root.levelTargetList) {
    auto type = TargetTypeFromName(t.targetType);
    auto it = ref->BallTargetNumber.find(t.targetType);
    // An unknown target can never be met; the bot ignores it. A type listed twice counts once.
    if (!type || it == ref->BallTargetNumber.end()) continue;
    if (std::any_of(b.targets.begin(), b.targets.end(), [&](const Target& x) { return x.type == *type; })) continue;
    b.targets.push_back({*type, it->second[0], it->second[1]});
  }
  b.movesLeft = ref->step;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Empty: return "unknown";
    case Kind::Wall: return "wall";
    case Kind::Plain: return "plain";
    case Kind::Cross: return "cross";
    case Kind::Any: return "any";
    case Kind::Thunder: return "lightning";
  }
  return "?";
}

std::string Describe(const Cell& c) {
  std::string s = KindName(c.kind);
  if (IsBallColor(c.colour)) s += std::string(" ") + "bgry"[int(c.colour)];
  if (c.iceBuilt) s += " (ice-built)";
  return s;
}

// The first difference between the predicted and the actual board, or empty. What the model
// cannot know is not compared: a move after which the board was mended (its balls moved by
// themselves), or struck more or less often than predicted (a refilled lightning ball took
// part). A predicted strike may cross refilled cells, whose balls count for targets the model
// cannot know: then only the cells are compared.
std::string Difference(const MoveResult& move, const Board& actual, bool unpredictable) {
  const Board& predicted = move.after;
  if (predicted.w != actual.w || predicted.h != actual.h) return "board size";
  if (unpredictable) return {};
  for (size_t i = 0; i < predicted.cells.size(); ++i) {
    const Cell& p = predicted.cells[i];
    if (p.kind == Kind::Empty) continue;
    const Cell& a = actual.cells[i];
    if (!(p == a))
      return "cell " + std::to_string(predicted.ColOf(int(i))) + "," +
             std::to_string(predicted.RowOf(int(i))) + ": expected " + Describe(p) + ", found " +
             Describe(a);
  }
  if (move.strikes > 0) return {};
  for (const Target& t : predicted.targets)
    for (const Target& u : actual.targets)
      if (t.type == u.type && t.got != u.got)
        return std::string("target ") + TargetTypeName(t.type) + ": expected " +
               std::to_string(t.got) + ", found " + std::to_string(u.got);
  return {};
}

}  // namespace

uint64_t PlaySeed(uint64_t seed, int /*level*/, int k) { return seed + uint64_t(k); }

PlayResult PlayLevel(const PlayConfig& cfg) {
  PlayResult res;
  res.level = cfg.level;
  res.seed = cfg.seed;
  const float dt = cfg.dt;
  auto step = [&](float d) {
    app::StepFrame(d);
    ++res.frames;
  };

  engine::World::Get().Reset();
  // The generator's special window carries over between levels in one run of the game; every
  // play starts as a fresh start of the game would, so a play depends only on its seed.
  InstanceAlgorithm& gen = InstanceAlgorithm::instance();
  gen.IsEnter = true;
  gen.EnterCount = 0;
  engine::Screen::SetSize(1080, 1920);
  app::AppOptions o;
  o.headless = true;
  o.scene = 1;
  o.seed = cfg.seed;
  o.assets = cfg.assets;
  o.dt = dt;
  // Booster introductions are already seen: the bot plays without boosters.
  o.prefs = {{"Level", std::to_string(cfg.level)}, {"bombLevel", "1"}, {"rocketLevel", "1"},
             {"swapLevel", "1"}};
  if (!app::Boot(o)) {
    res.error = "the game scene did not boot";
    return res;
  }

  auto& settled = engine::Inspect::settled();
  if (!settled) {
    res.error = "the game scene reports no board";
    return res;
  }
  LevelTargetManager* ref = LevelTargetManager::instance();
  auto finished = [&] { return ref->IsWinGame || ref->LevelEnded(); };

  // The opening show (and a tutorial panel) before the board takes input.
  engine::Ref<NovicePanel> tutorial;
  for (int n = 0; !settled(); ++n) {
    if (n > int(kStartLimitSeconds / dt)) {
      res.error = "the level did not start";
      return res;
    }
    CloseTutorial(tutorial);
    step(dt);
  }

  Board board, now;
  GameControl* ctl = GameControl::instance();
  int refusals = 0;
  while (!finished()) {
    ReadScene(board);
    if (res.movesPlayed >= kMoveLimit) {
      res.error = "the level never ended";
      return res;
    }
    std::optional<Choice> choice = ChooseMove(board, cfg.strategy);
    if (!choice) {
      // The game mends a board without a chain; one it could not mend ends the play.
      res.stuck = true;
      res.completion = Completion(board);
      return res;
    }
    std::ostringstream script;
    script << "drag";
    for (int i : choice->chain) script << ' ' << board.ColOf(i) << ',' << board.RowOf(i);
    script << '\n';
    const int before = ref->step;
    const int rescues = ctl->RescueCount(), strikes = ctl->StrikeCount();
    app::ScriptResult sr = app::RunScript(script.str(), dt, step, [](const std::string&) {});
    if (!sr.ok) {
      res.error = sr.error;
      return res;
    }
    for (int n = 0; !settled() && !ref->IsWinGame; ++n) {
      if (n > int(kSettleLimitSeconds / dt)) {
        res.error = "the board did not settle";
        return res;
      }
      step(dt);
    }
    ++res.movesPlayed;
    if (cfg.checkModel && !ref->IsWinGame) {
      ReadScene(now);
      const MoveResult predicted = Apply(board, choice->chain);
      bool unpredictable = ctl->RescueCount() != rescues || ctl->StrikeCount() - strikes != predicted.strikes;
      for (int i = 0; i < now.size() && !unpredictable; ++i)
        unpredictable = ctl->StrikeCount() != strikes && predicted.after.cells[size_t(i)].kind == Kind::Empty &&
                        now.cells[size_t(i)].kind == Kind::Thunder;
      std::string diff = Difference(predicted, now, unpredictable);
      if (!diff.empty() && ++res.modelMismatches == 1) {
        res.firstMismatch = "move " + std::to_string(res.movesPlayed) + " (" + script.str().substr(5);
        res.firstMismatch.pop_back();
        res.firstMismatch += "): " + diff;
      }
    }
    if (ref->step == before && !ref->IsWinGame) {
      if (++refusals >= kRefusalLimit) {
        res.error = "the game refused the chain" + script.str().substr(4);
        return res;
      }
    } else {
      refusals = 0;
    }
  }
  ReadScene(board);
  res.won = ref->IsWinGame;
  if (res.won) res.movesLeft = ref->step;
  res.completion = Completion(board);
  return res;
}

}  // namespace bot
