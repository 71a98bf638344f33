#include "desktop/DesktopModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vantorel {

namespace {

namespace fs = std::filesystem;

#ifndef VANTOREL_DESKTOP_MODULE
#define VANTOREL_DESKTOP_MODULE ""
#endif
#ifndef VANTOREL_DESKTOP_MODULE_INSTALLED_DIR
#define VANTOREL_DESKTOP_MODULE_INSTALLED_DIR ""
#endif

using ModuleEntry = const DesktopModule* (*)(bool verbose);

std::vector<fs::path> candidates() {
    const std::string name = VANTOREL_DESKTOP_MODULE;
    if (name.empty())
        return {};
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = ec ? fs::path(".") : exe.parent_path();
    std::vector<fs::path> paths{folder / name};
    if (const std::string installed = VANTOREL_DESKTOP_MODULE_INSTALLED_DIR; !installed.empty())
        paths.push_back((folder / installed / name).lexically_normal());
    return paths;
}

}  // namespace

const DesktopModule* loadDesktopModule(std::ostream& err, bool verbose) {
    static const DesktopModule* loaded = nullptr;
    if (loaded)
        return loaded;
    const std::vector<fs::path> paths = candidates();
    if (paths.empty()) {
        err << "vantorel: this build has no desktop (built without VANTOREL_DESKTOP)\n";
        return nullptr;
    }
    std::string why;
    for (const fs::path& path : paths) {
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            why = path.string() + " is missing";
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = dlerror();
            break;
        }
        auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, kDesktopModuleEntry));
        if (!entry) {
            why = path.string() + " has no " + kDesktopModuleEntry;
            break;
        }
        loaded = entry(verbose);
        return loaded;
    }
    err << "vantorel: the desktop could not be loaded (" << why << ")\n";
    return nullptr;
}

}  // namespace vantorel
