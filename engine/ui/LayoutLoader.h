#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

// Builds the node tree of a layout file (a JSON document, whatever its extension; the format is
// docs/formats/ui-layout.md), found through the search paths.
//
// Content problems never stop a screen: a node of an unknown kind is built as a plain node, an
// unknown key or a value of the wrong type is left out, each reported once naming the file and
// the node; the rest of the tree is built as written. A file that is missing or is not JSON
// (reported with its line and column) yields null.
RefPtr<Node> loadLayout(const std::string& fileName);

// The same for text already read; fileName names it in reports.
RefPtr<Node> loadLayoutFromString(const std::string& text, const std::string& fileName);

}  // namespace eng
