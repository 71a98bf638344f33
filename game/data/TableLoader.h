#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/BulletData.h"
#include "data/FigureData.h"

namespace vantorel {

// Readers of the three content tables. Each file is found by its bare name through the
// resource search paths, so the language folder chosen at start-up decides which copy is read.
//
// A file that is missing, empty or not JSON gives an empty table, the log line the game has
// always written for it, and one content error naming the file. A document of the wrong shape
// (no object at the top, the member absent or not an array) gives an empty table and a content
// error. Members of the wrong JSON type read as zero (or an empty text), each with a content
// error naming the file, the element and the member; so does a type the game needs (archer
// types 1 to 5, arrow types 0 to 6) that no entry carries.

// More hearts than this in a figure are read as this many (and fewer than one as one).
inline constexpr int kMaxFigureHearts = 1000;

// {"figures": [{"id", "speed", "hp", "hpfloat"}, ...]}. One working record is reused from
// element to element, so a member an element lacks keeps the value the element before gave.
std::vector<FigureData> readFigureTable(std::string_view fileName);

// {"bullets": [{"id", "name", "attactoin", "att", "attdis", "attspeed", "actiontype"}, ...]}.
// Every element starts from a zero record.
std::vector<BulletData> readBulletTable(std::string_view fileName);

// {"names": ["...", ...]}. An element that is not a text keeps its place as an empty name, so
// the indices of the names after it do not shift.
std::vector<std::string> readNameTable(std::string_view fileName);

}  // namespace vantorel
