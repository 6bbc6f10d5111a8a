#pragma once
// Applies the current language to scene objects by their names. An object named
// "<anything>-<English text>" shows the translation of that text; "<anything>-<text>=<value>"
// puts the value in place of the text's '*' ('Title-Level *=12'); an image named
// "<anything>-<key>" takes the localised sprite Path + key, and "<anything>-<key>#" also takes
// the sprite's native size. Keys used in names therefore never hold '-', '=' or '#'.
//
// The first LanguageTool to wake in a process makes the first-run choice of language.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LanguageType.h"

struct MessageEntity;

// Colours a designer gives a group of widgets per language; languages without a field of
// their own use En.
struct ColorText {
  std::vector<engine::Ref<engine::Text>> Texts;
  // Text widgets whose outline takes the colour (the outline is part of the text widget here).
  std::vector<engine::Ref<engine::Text>> Outlines;
  std::vector<engine::Ref<engine::Image>> Images;
  engine::Color En{1, 1, 1, 1}, PT{1, 1, 1, 1}, Ru{1, 1, 1, 1}, Phi{1, 1, 1, 1}, JP{1, 1, 1, 1},
      De{1, 1, 1, 1}, IDN{1, 1, 1, 1}, Vi{1, 1, 1, 1}, TW{1, 1, 1, 1}, Kr{1, 1, 1, 1};

  engine::Color For(::LanguageType language) const;
};

class LanguageTool : public engine::Component {
 public:
  // Set by the first LanguageTool that wakes, so the first-run choice runs once per process.
  static inline bool IsLanguageToolBool = false;

  std::string Path;  // put in front of every image key
  ::LanguageType LanguageType = ::LanguageType::En;  // what the first-run choice picked
  std::vector<engine::Ref<engine::GameObject>> _amendTargets;
  std::vector<ColorText> _colorTexts;
  // The pieces of the last name parsed: at '-', then the key part at '=' (kept for inspection).
  std::vector<std::string> objs, objs2, objs3;

  // The language for a country code, and the name written to the log for it.
  struct CountryChoice {
    ::LanguageType language;
    const char* loggedName;
  };
  static CountryChoice ChooseByCountry(const std::string& countryCode);

  // The colour of _colorTexts[index] for the current language (white for an index outside it).
  engine::Color GetColor(int index);
  // "<color=#RRGGBB>" + target + "</color>" in GetColor(index).
  std::string GetHtmlStringRGB(int index, const std::string& target);
  // Rewrites this tool's objects for the current language; the payload is ignored.
  void AmendInitLanguageTool(const MessageEntity* entity);

  // Rewrites one object from its name (see the top of this file).
  void AmendObject(engine::GameObject* obj);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Apply(bool firstRun);
  void ApplyColors();
  bool registered_ = false;
};
