#pragma once
// The record the board keeps for every object on the grid (ball or wall).
#include <string>

#include "board/CubeColor.h"
#include "platform/Math.h"

struct CubeInfo {
  // The member shares its type's name, as the board code expects; inside this struct the type
  // is therefore spelt ::CubeColor.
  ::CubeColor CubeColor = ::CubeColor::none;
  int Col = 0;
  // Rows count from 0 at the bottom; lowered as the ball falls.
  int Row = 0;
  std::string ballType;
  // Belongs to the record, not the cell: a ball built inside ice keeps "e_ice" after the ice
  // is gone and wherever it falls, which is why it never counts for a colour target.
  std::string gridType;
  // Rest scale the chain pulse returns to.
  engine::Vector3 Scale = engine::Vector3::one();
  // Rows still to fall during one gravity pass; 0 outside it.
  int DownCount = 0;
};
