/*
 * Keeps the running total in Money and writes it out after each accepted change, so memory and
 * store move together. Amounts are checked before Money is touched.
 */
#include "flow/CurrencyManager.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "toolutil/LocalData.h"

void CurrencyManager::Awake() {
  SceneSingleton<CurrencyManager>::Awake();
  Reload();
}

void CurrencyManager::Reload() {
  double stored = engine::PlayerPrefs::GetDouble(LocalData::MoneyCount, 0.0);
  // Catches NaN and both infinities. The bad value stays in the store until the next change
  // overwrites it.
  if (!std::isfinite(stored)) {
    // Nothing can be recovered from such a value; say so rather than carry it around.
    engine::Log::Error("CurrencyManager: the stored coins are not a number; reading them as 0");
    stored = 0.0;
  }
  Money = stored;
}

void CurrencyManager::AddMoneyCount(double Addcount) {
  if (!std::isfinite(Addcount)) {
    engine::Log::Error("CurrencyManager: refused to add a non-finite amount of coins");
    return;
  }
  Money += Addcount;
  Store();
}

bool CurrencyManager::SubMoneyCount(double Subcount) {
  // NaN needs this test, since NaN > Money is false and would pass the check below.
  if (!std::isfinite(Subcount) || Subcount < 0) {
    engine::Log::Error("CurrencyManager: refused a price that is negative or not a number");
    return false;
  }
  if (Subcount > Money) return false;
  Money -= Subcount;
  Store();
  return true;
}

void CurrencyManager::Store() { engine::PlayerPrefs::SetDouble(LocalData::MoneyCount, Money); }
