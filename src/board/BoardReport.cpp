#include "board/BoardReport.h"

namespace {

// Nobody keeps score: targets read as met, moves as gone, so nothing waits on a referee that
// is not there.
class NoReferee final : public BoardReport {
 public:
  void Init(const Root&) override {}
  void UpdateTargetCount(const std::string&) override {}
  bool CheckTargetIsComplete(const std::string&, int& got) override {
    got = 0;
    return true;
  }
  void AddStar(int, engine::Vector3) override {}
  void UpdateBorder(engine::Color, int) override {}
  void UpdateStepCount() override {}
  void CheckIsLoss() override {}
  bool PlayGoesOn() const override { return false; }
  void LevelCannotStart() override {}
};

BoardReport*& Registered() {
  static BoardReport* current = nullptr;
  return current;
}

}  // namespace

BoardReport& BoardReport::Get() {
  static NoReferee none;
  BoardReport* r = Registered();
  return r ? *r : none;
}

void BoardReport::Register(BoardReport* referee) { Registered() = referee; }

void BoardReport::Unregister(BoardReport* referee) {
  if (Registered() == referee) Registered() = nullptr;
}
