#pragma once

namespace vantorel::battle {

// The battlefield: 39 x 39 cells of 72 points, origin at the lower-left corner, y up.
inline constexpr float kCellSize = 72.0f;
inline constexpr int kCellCount = 39;
inline constexpr float kFieldSize = kCellSize * kCellCount;  // 2808

// The player's archer starts here and the map is placed so that it shows at (470, 270).
inline constexpr float kPlayerStartX = 50.0f;
inline constexpr float kPlayerStartY = 50.0f;
inline constexpr float kMapStartX = 420.0f;
inline constexpr float kMapStartY = 220.0f;

inline constexpr int kExpFoodCount = 200;
inline constexpr int kHeartFoodCount = 80;
inline constexpr int kComputerArcherCount = 9;

// Z-orders on the map node.
inline constexpr int kZBackdrop = 0;
inline constexpr int kZGround = 1;
inline constexpr int kZOverlay = 2;
inline constexpr int kZArrow = 10;
inline constexpr int kZComputerArcher = 99;
inline constexpr int kZPlayerArcher = 100;

// Food types.
inline constexpr int kExpFood = 1;
inline constexpr int kHeartFood = 2;

}  // namespace vantorel::battle
