#pragma once

#include <string>

namespace gen {

// Draws a content folder for review in one PNG: every picture (atlases too) labelled with its
// path, grouped by folder; a strip of poses for every animation of every ".ExportJson", posed
// and drawn by the engine; and stills of every particle effect. Returns the process exit code.
// Usage: vantorel_content_gen --contact-sheet <content-folder> <out.png>
int writeContactSheet(const std::string& contentFolder, const std::string& outPng);

}  // namespace gen
