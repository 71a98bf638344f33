#pragma once

// The numbers that set how the battle plays, each in one place with its unit. Motion counts
// fixed 1/60 s frames, not seconds: a slower device plays slower rather than jumpier, and every
// match replays bit for bit. Change a number here and nowhere else.
//
// The tables' "speed" (FigureData) and "attspeed" (BulletData) columns are read but do not set
// any of these: archers and arrows move by the numbers below.

namespace vantorel::tuning {

// Archers, in points per frame (the node scale multiplies them: a shrunk archer is slower).
inline constexpr float kPlayerSpeed = 5.25f;
inline constexpr float kComputerSpeed = 3.5f;

// Turning toward the wanted direction, in radians per frame: 20 degrees a frame, and a snap
// once within 10 degrees of it (or of a full turn away from it).
inline constexpr double kTurnStep = 0.3490658503988659;       // 20 degrees
inline constexpr double kSnapAngle = 0.17453292519943295;     // 10 degrees
inline constexpr double kWrapSnapAngle = 6.1086523819801535;  // 350 degrees

// Flying arrows, in points per frame, until they have flown the table's "attdis".
inline constexpr float kArrowStep = 16.0f;
// Strikes that stay where they land last "attdis" / this many seconds.
inline constexpr double kStrikeRangePerSecond = 650.0;

// The prop reels climb this many points per frame, whatever the frame time.
inline constexpr float kReelStep = 18.0f;

// A computer archer with nothing better to do picks a new random heading every this many of
// its frames.
inline constexpr int kWanderPeriodFrames = 150;

}  // namespace vantorel::tuning
