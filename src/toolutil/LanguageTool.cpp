/*
 * Settles the language once per process and then rewrites scene objects from their names. Awake
 * makes that choice, from the run's language, the store or the country; Start does the tool's
 * first rewrite and subscribes to the change message, and each later broadcast rewrites again
 * through Apply. Apply selects the objects, AmendObject parses one name and fills its text or
 * image through LanguageMgr, and ApplyColors handles the colour groups, which do not depend on
 * names.
 */
#include "toolutil/LanguageTool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "toolutil/LanguageUtil.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/MessageCenter.h"

using engine::GameObject;
using L = LanguageType;

namespace {

// Visits g before its descendants; g must not be null.
void ForSubtree(GameObject* g, const std::function<void(GameObject*)>& fn) {
  fn(g);
  for (GameObject* child : g->children()) ForSubtree(child, fn);
}
}  // namespace

// Thai, Es, Fr and CN are among those that take the En colour.
engine::Color ColorText::For(::LanguageType language) const {
  switch (language) {
    case L::PT: return PT;
    case L::JP: return JP;
    case L::Ru: return Ru;
    case L::Vi: return Vi;
    case L::Phi: return Phi;
    case L::De: return De;
    case L::IDN: return IDN;
    case L::TW: return TW;
    case L::Kr: return Kr;
    default: return En;
  }
}

LanguageTool::CountryChoice LanguageTool::ChooseByCountry(const std::string& countryCode) {
  static const struct {
    const char* code;
    CountryChoice choice;
  } kCountries[] = {
      {"TH", {L::Thai, "泰国"}}, {"ES", {L::Es, "西班牙"}},  {"PH", {L::Phi, "菲律宾"}},
      {"TW", {L::TW, "台湾"}},   {"BR", {L::PT, "巴西"}},    {"KR", {L::Kr, "韩国"}},
      {"DE", {L::De, "德国"}},   {"JP", {L::JP, "日本"}},    {"PT", {L::PT, "葡萄牙"}},
      {"ID", {L::IDN, "印尼"}},  {"VN", {L::Vi, "越南"}},    {"US", {L::En, "美国"}},
      {"RU", {L::Ru, "俄罗斯"}}, {"FR", {L::Fr, "法国"}},
  };
  // The match is exact and case-sensitive: "BR" and "PT" both give PT, while "br", an empty code
  // or an unlisted country gives English.
  for (const auto& c : kCountries)
    if (countryCode == c.code) return c.choice;
  return {L::En, "默认"};
}

void LanguageTool::Awake() {
  if (IsLanguageToolBool) return;
  // Set before any of the returns below, so later tools skip the choice whichever way it was made.
  IsLanguageToolBool = true;
  LanguageManager* mgr = LanguageManager::Instance();
  // A language given for this run decides what is shown and must not be stored.
  if (mgr->HasLanguageForRun()) return;
  if (engine::PlayerPrefs::HasKey(LanguageManager::kStoreKey)) {
    int stored = engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey);
    if (auto t = LanguageTypes::FromValue(stored)) {
      // Going through SetLanguage also updates the manager's language and the text tag. The tool's
      // own LanguageType member keeps its default on this path.
      mgr->SetLanguage(*t);
      return;
    }
    // A damaged value is chosen again from the country rather than shown as no language.
    engine::Log::Warning("LanguageTool: stored language " + std::to_string(stored) +
                         " names no language; choosing by country");
  }
  CountryChoice choice = ChooseByCountry(engine::Locale::Country());
  LanguageLog::Utility(choice.loggedName);
  // Inside the class this name is the member, which hides the enum; hence the leading :: or the
  // alias L wherever the type is meant.
  LanguageType = choice.language;
  engine::PlayerPrefs::SetInt(LanguageManager::kStoreKey, LanguageTypes::Index(LanguageType));
  mgr->SetLanguage(LanguageType);
}

void LanguageTool::Start() {
  // Any broadcast made during Awake came before this tool was listening, so the first rewrite is
  // done directly.
  Apply(/*firstRun=*/true);
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage,
                                DelMessageDelivery::Bind(this, &LanguageTool::AmendInitLanguageTool));
  registered_ = true;
}

void LanguageTool::OnDestroy() {
  // A tool destroyed before its Start has no listener to remove. The binding names the same object
  // and method as the one added in Start.
  if (registered_)
    MessageCenter::RemoveMsgListener(LanguageManager::kChangedMessage,
                                     DelMessageDelivery::Bind(this, &LanguageTool::AmendInitLanguageTool));
  registered_ = false;
}

void LanguageTool::AmendInitLanguageTool(const MessageEntity*) { Apply(/*firstRun=*/false); }

void LanguageTool::Apply(bool firstRun) {
  GameObject* own = gameObject();
  // A non-empty target list counts as having objects of its own, even if its references turn out
  // to be empty.
  if (!own->children().empty() || !_amendTargets.empty()) {
    ForSubtree(own, [this](GameObject* g) { AmendObject(g); });
    for (const auto& target : _amendTargets)
      if (GameObject* g = target.get()) AmendObject(g);
    ApplyColors();
    return;
  }
  // A tool with nothing of its own to rewrite stands for the whole scene.
  if (firstRun) engine::Log::Error(own->name());
  for (GameObject* root : engine::World::Get().roots())
    ForSubtree(root, [this](GameObject* g) { AmendObject(g); });
}

void LanguageTool::AmendObject(GameObject* obj) {
  const std::string& name = obj->name();
  if (name.find('-') == std::string::npos) return;
  // "Title-Level *=12" splits into "Title" and "Level *=12", then into "Level *" and "12". Only
  // the piece after the first '-' is used, so "a-b-c" looks up "b".
  objs = LanguageText::SplitAll(name, '-');
  if (objs.size() < 2) return;
  const std::string& keyPart = objs[1];
  objs2 = LanguageText::SplitAll(keyPart, '=');
  if (auto* text = obj->GetComponent<engine::Text>()) {
    LanguageMgr* mgr = LanguageMgr::Instance();
    // Without '=' the key part is looked up whole; with it, the second piece fills the '*'.
    text->text = objs2.size() == 1 ? mgr->GetValueToKey(keyPart) : mgr->GetValueToKey(objs2[0], objs2[1]);
  }
  if (auto* image = obj->GetComponent<engine::Image>()) {
    size_t hash = keyPart.find('#');
    if (hash == std::string::npos) {
      objs3.clear();
      image->sprite = LanguageMgr::Instance()->GetImg(Path + keyPart);
    } else {
      objs3 = LanguageText::SplitAll(keyPart, '#');
      // For "Icon-flag#" with Path "ui/", the '#' is at 4, so the image key is "ui/flag". The
      // sprite is assigned before the resize because the native size comes from it.
      image->sprite = LanguageMgr::Instance()->GetImg(Path + keyPart.substr(0, hash));
      image->SetNativeSize();
    }
  }
}

void LanguageTool::ApplyColors() {
  ::LanguageType current = LanguageManager::Instance()->LanguageType();
  for (const ColorText& group : _colorTexts) {
    // The whole colour is assigned, alpha included, so a widget's earlier transparency is
    // replaced.
    engine::Color c = group.For(current);
    for (const auto& t : group.Texts)
      if (engine::Text* w = t.get()) w->color = c;
    for (const auto& t : group.Outlines)
      if (engine::Text* w = t.get()) w->outlineColor = c;
    for (const auto& i : group.Images)
      if (engine::Image* w = i.get()) w->color = c;
  }
}

engine::Color LanguageTool::GetColor(int index) {
  assert(index >= 0 && size_t(index) < _colorTexts.size() && "no colour group at this index");
  // With asserts compiled out, a bad index gives white instead of reading past the vector.
  if (index < 0 || size_t(index) >= _colorTexts.size()) return {1, 1, 1, 1};
  return _colorTexts[size_t(index)].For(LanguageManager::Instance()->LanguageType());
}

std::string LanguageTool::GetHtmlStringRGB(int index, const std::string& target) {
  engine::Color c = GetColor(index);
  // Clamping first keeps each channel within two hex digits: 0.5 gives 128, or "80", and 1.2 gives
  // "FF". Alpha is not written.
  auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  // Six digits and the terminator need seven bytes.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return std::string("<color=#") + hex + ">" + target + "</color>";
}
