/*
 * Holds the one rasterizer shared by the engine; the getter lends a raw pointer, valid only while
 * some shared_ptr keeps the object alive.
 */
#include "engine/text/FontRasterizer.h"

namespace eng {

namespace {
std::shared_ptr<FontRasterizer>& installedRasterizer() {
    static std::shared_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

void setFontRasterizer(std::shared_ptr<FontRasterizer> rasterizer) {
    installedRasterizer() = std::move(rasterizer);
}

FontRasterizer* getFontRasterizer() {
    return installedRasterizer().get();
}

}  // namespace eng
