#pragma once
// The one place the level's panels and buttons reach the ad facade and the level analytics.
// Every request is answered: when the ad layer is not set up (no facade yet, or a run without
// services), a rewarded request ends with its no-ad callback and an interstitial request with
// its close, as an unready service does, and the player is told that no ad is ready.
#include <functional>
#include <string>

namespace PanelAds {

using Call = std::function<void()>;

// A rewarded video; exactly one of the three callbacks answers.
void ShowRewardAd(const std::string& scenes, const std::string& position, Call success, Call skip, Call noAd);
// A paced interstitial; the caller does not wait for it.
void ShowAdAnyway(const std::string& scenes, const std::string& position);
// The review prompt's gate: true at most once per run (and five times ever).
bool AskForReviewNowOK();
// Opens the game's page in the platform's store.
void AskForReviewNow();

// Level analytics, game type 0.
void LevelStart(int level, bool restart);
void LevelEnd(int level, bool complete);
void LogEvent(const std::string& name);

}  // namespace PanelAds
