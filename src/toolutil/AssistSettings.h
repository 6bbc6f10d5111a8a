#pragma once
// The player's two aids on the board: the idle hint and the colour-blind symbols. Each is a
// stored switch of its own key (0 off, 1 on) beside the audio switches, so a restart keeps it;
// the board reads them every frame, so flipping one in the settings panel shows at once.
#include <string>

namespace assist {

inline const std::string HintKey = "HintSwitch";           // absent: on
inline const std::string SymbolsKey = "ColourSymbolSwitch";  // absent: off

bool HintOn();
void SetHintOn(bool on);

// On when stored on, or when this run was started with the symbols on (--colour-blind).
bool SymbolsOn();
// Stores the player's choice; it replaces the run's own setting.
void SetSymbolsOn(bool on);
// Turns the symbols on for this process without storing anything.
void SetSymbolsForRun(bool on);

}  // namespace assist
