#include "desktop/DesktopHost.h"

#include <string_view>

namespace vantorel {

bool DesktopHost::hasMethod(const char* name) const {
    return name && std::string_view(name) == "setIsShowExitDialog";
}

}  // namespace vantorel
