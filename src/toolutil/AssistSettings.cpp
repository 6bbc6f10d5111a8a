#include "toolutil/AssistSettings.h"

#include "platform/PlayerPrefs.h"

namespace assist {

namespace {
bool g_symbolsForRun = false;
}

bool HintOn() { return engine::PlayerPrefs::GetInt(HintKey, 1) != 0; }

void SetHintOn(bool on) { engine::PlayerPrefs::SetInt(HintKey, on ? 1 : 0); }

bool SymbolsOn() { return g_symbolsForRun || engine::PlayerPrefs::GetInt(SymbolsKey, 0) != 0; }

void SetSymbolsOn(bool on) {
  // Switching off in a run started with the symbols on must take them away.
  g_symbolsForRun = false;
  engine::PlayerPrefs::SetInt(SymbolsKey, on ? 1 : 0);
}

void SetSymbolsForRun(bool on) { g_symbolsForRun = on; }

}  // namespace assist
