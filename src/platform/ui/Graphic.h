#pragma once
// Drawn widgets: images and texts, and the mask that clips what lies under it.
#include <string>

#include "platform/Component.h"
#include "platform/DrawList.h"
#include "platform/Resources.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // blocks the pointer and takes presses
  RectTransform* rectTransform() const;
  // Emits into `out` for the given screen rectangle (already scaled) and rotation (degrees).
  virtual void Emit(DrawList& out, Rect screenRect, float rotationDeg, float canvasScale,
                    float alphaMul) const = 0;
};

class Image : public Graphic {
 public:
  // Sliced: nine patches, so a rounded panel keeps its corners at any size.
  enum class Type : uint8_t { Simple, Filled, Sliced };
  enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
  Sprite sprite;  // none: a flat colour rectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced: the corner patches' size in sprite pixels (left, bottom, right, top), drawn at
  // sliceScale canvas units per sprite pixel.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  float sliceScale = 1;
  void SetSliced(float border, float scale = 1) {
    type = Type::Sliced;
    borderLeft = borderBottom = borderRight = borderTop = border;
    sliceScale = scale;
  }
  void SetNativeSize();
  void Emit(DrawList& out, Rect screenRect, float rotationDeg, float canvasScale,
            float alphaMul) const override;

 private:
  void EmitSliced(DrawList& out, Rect r, float canvasScale, Color c) const;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 48;  // canvas units
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = true;
  bool outline = false;
  Color outlineColor{0, 0, 0, 1};
  float outlineWidth = 3;  // canvas units
  void Emit(DrawList& out, Rect screenRect, float rotationDeg, float canvasScale,
            float alphaMul) const override;
};

// Clips the object's children to its rectangle.
class Mask : public Component {};

// Multiplies the alpha of everything under it (fading whole panels).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
};

}  // namespace engine
