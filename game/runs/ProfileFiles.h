#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace vantorel {

// The profile file of a folder as it stands, or none when there is none (or it is not a plain
// file: a pipe or a device could block or never end).
std::optional<std::string> readProfileFile(const std::string& folder);

// Autoplay and replays once kept their throwaway profile in a folder "vantorel-run-XXXXXX" of
// the temporary directory, which a killed run left behind. Removes those of this user that
// nothing has written to for `idleSeconds` (a live run of an older copy saves at least every
// match); returns how many went.
int sweepStaleRunFolders(const std::string& temporaryDirectory, std::time_t idleSeconds);
std::string temporaryDirectory();

}  // namespace vantorel
