#pragma once
// Small pieces the localisation classes share.
#include <functional>
#include <string>
#include <vector>

// The localisation classes' quiet log. Their dashed marker lines and the first-run country line
// belong to the game's service log, which keeps nothing unless a sink is attached; the lines
// that matter for a missing text go to the engine log beside them.
namespace LanguageLog {
// The service log (Orvane::LogUtility) attaches itself here; tests put their own in its place.
std::function<void(const std::string&)>& Sink();
inline void Utility(const std::string& line) {
  if (auto& s = Sink()) s(line);
}
}  // namespace LanguageLog

namespace LanguageText {
// Cuts at every separator and keeps empty pieces ("a**b" gives "a", "", "b"; "Btn-" gives
// "Btn", ""), the way stored texts and object names have always been read.
std::vector<std::string> SplitAll(const std::string& s, char sep);
}  // namespace LanguageText
