#pragma once
// What kind of thing a board record or a new cell is, by the level vocabulary. Shared by the
// controller's input, resolution, fall and rescue steps so the rules read the same everywhere.
#include "board/CellVocabulary.h"
#include "board/CubeInfo.h"
#include "board/Root.h"

inline bool IsWall(const CubeInfo& r) { return r.gridType == CellVocabulary::Obstruct; }
inline bool IsAny(const CubeInfo& r) { return r.ballType == CellVocabulary::Change; }
inline bool IsThunder(const CubeInfo& r) { return r.ballType == CellVocabulary::Thunder; }
inline bool IsCross(const CubeInfo& r) { return r.ballType == CellVocabulary::Cross; }
inline bool IsThunder(const GridData& g) { return g.ballType == CellVocabulary::Thunder; }
