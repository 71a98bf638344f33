#include "engine/text/FontFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"

extern char** environ;

namespace eng {

namespace {

// Debian's Liberation first; the phone's system fonts where there is no fontconfig.
constexpr std::initializer_list<const char*> kSansPaths = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/system/fonts/Roboto-Regular.ttf",
};
constexpr std::initializer_list<const char*> kCjkPaths = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/system/fonts/NotoSansCJK-Regular.ttc",
};

std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isFontFileName(const std::string& name) {
    std::string lower = lowerCase(name);
    for (const char* ext : {".ttf", ".ttc", ".otf"})
        if (lower.size() > 4 && lower.ends_with(ext))
            return true;
    return false;
}

// fontconfig's best file for a pattern. Run without a shell, since family names come from
// content.
std::string fcMatch(const std::string& pattern) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string format = "%{file}";
    char* argv[] = {const_cast<char*>("fc-match"), const_cast<char*>("-f"), format.data(),
                    const_cast<char*>(pattern.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out.clear();
    }
    close(pipeFds[0]);
    std::error_code ec;
    if (out.empty() || !std::filesystem::is_regular_file(out, ec))
        return {};
    return out;
}

std::string firstExisting(std::initializer_list<const char*> paths) {
    std::error_code ec;
    for (const char* path : paths)
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    return {};
}

}  // namespace

const std::string& FontFiles::sansFile() {
    if (!sans_) {
        sans_ = firstExisting(kSansPaths);
        if (sans_->empty())
            sans_ = fcMatch("Liberation Sans");
        if (sans_->empty())
            sans_ = fcMatch("sans-serif");
        if (sans_->empty())
            reportContentError("Liberation Sans", "no font found on this system");
    }
    return *sans_;
}

const std::string& FontFiles::cjkFile() {
    if (!cjk_) {
        cjk_ = firstExisting(kCjkPaths);
        if (cjk_->empty())
            cjk_ = fcMatch("WenQuanYi Micro Hei");
        if (cjk_->empty())
            cjk_ = fcMatch(":lang=zh-cn");
        if (cjk_->empty())
            reportContentError("WenQuanYi Micro Hei", "no CJK font found; CJK text may not show");
    }
    return *cjk_;
}

const std::string& FontFiles::fileForName(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end())
        return it->second;
    std::string file;
    if (isFontFileName(name)) {
        file = FileUtils::getInstance().fullPathForFilename(name);
        if (file.empty()) {
            file = sansFile();
            reportContentError(name, "font not found; drawing with " +
                                         (file.empty() ? std::string("no font") : file));
        }
    } else if (name.empty() || lowerCase(name) == "arial") {
        file = sansFile();
    } else {
        file = fcMatch(name);
        if (file.empty()) {
            file = sansFile();
            reportContentError(name, "font not found; drawing with " +
                                         (file.empty() ? std::string("no font") : file));
        }
    }
    return byName_.emplace(name, std::move(file)).first->second;
}

}  // namespace eng
