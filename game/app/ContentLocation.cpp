#include "app/ContentLocation.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace vantorel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEnvironment = "VANTOREL_CONTENT_DIR";
// Every start reads it first, so a folder without it is no content at all.
constexpr const char* kMarker = "ui/MainLayer.csb";

bool holdsContent(const fs::path& folder) {
    // With an error code passed in, a missing or unreadable folder gives false instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(folder / kMarker, ec);
}

std::string programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link can't be read, the search falls back to the working directory.
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

ContentSearch findContent() {
    return findContent(programFolder());
}

ContentSearch findContent(const std::string& folder) {
    ContentSearch search;
    if (const char* dir = std::getenv(kEnvironment); dir && *dir) {
        search.fromEnvironment = true;
        search.looked.emplace_back(dir);
        if (holdsContent(dir))
            search.found = dir;
        return search;
    }
    const fs::path program(folder);
    std::vector<fs::path> candidates = {program / "content",
                                        (program / ".." / "share" / "vantorel").lexically_normal()};
    // Distributions put games in a bin folder of their own, "games", with their data in
    // share/games.
    fs::path named = program.lexically_normal();
    if (named.filename().empty())  // "…/games/"
        named = named.parent_path();
    if (named.filename() == "games")
        candidates.push_back((program / ".." / "share" / "games" / "vantorel").lexically_normal());
    for (const fs::path& candidate : candidates) {
        search.looked.push_back(candidate.string());
        if (holdsContent(candidate)) {
            search.found = candidate.string();
            break;
        }
    }
    return search;
}

std::string missingContentMessage(const ContentSearch& search) {
    if (search.fromEnvironment)
        return "no game content in " + search.looked.front() + " (named by " + kEnvironment + ")";
    std::string places;
    for (std::size_t i = 0; i < search.looked.size(); ++i)
        places += (i == 0 ? "" : i + 1 == search.looked.size() ? " or " : ", ") + search.looked[i];
    return "no game content in " + places + "; set " + kEnvironment + " to its folder";
}

bool useContent(std::ostream& err) {
    const ContentSearch search = findContent();
    if (!search.found) {
        err << "vantorel: " << missingContentMessage(search) << '\n';
        return false;
    }
    eng::FileUtils::getInstance().setContentRoot(*search.found);
    return true;
}

}  // namespace vantorel
