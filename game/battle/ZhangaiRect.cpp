/*
 * Builds map obstacles on the heap and returns them as counted references.
 */
#include "battle/ZhangaiRect.h"

namespace vantorel {

eng::RefPtr<ZhangaiRect> ZhangaiRect::createZhangaiRect(eng::Vec2 position, eng::Size size) {
    return eng::RefPtr<ZhangaiRect>(new ZhangaiRect(position, size));
}

}  // namespace vantorel
