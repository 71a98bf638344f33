#include "engine/sprite/SpriteBatch.h"

#include "engine/render/TextureCache.h"

namespace eng {

RefPtr<SpriteBatch> SpriteBatch::create(const std::string& imageName, std::size_t initialCapacity) {
    RefPtr<Texture> texture = TextureCache::getInstance().getTexture(imageName);
    if (!texture)
        return nullptr;
    return createWithTexture(texture.get(), initialCapacity);
}

RefPtr<SpriteBatch> SpriteBatch::createWithTexture(Texture* texture, std::size_t initialCapacity) {
    if (!texture)
        return nullptr;
    RefPtr<SpriteBatch> batch = createWith(RefPtr<SpriteBatch>(new SpriteBatch()));
    batch->texture_ = RefPtr<Texture>(texture);
    batch->quads_.reserve(initialCapacity);
    return batch;
}

void SpriteBatch::visit(Renderer& renderer, const AffineTransform& parentTransform,
                        std::uint8_t parentOpacity) {
    if (!isVisible())
        return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The product is computed as int, so it cannot overflow; 128 under 128 gives 16384 / 255, cut
    // to 64.
    auto opacity = static_cast<std::uint8_t>(getOpacity() * parentOpacity / 255);
    quads_.clear();
    for (const auto& child : getChildren())
        collect(*child, world, opacity, renderer);
    flush(renderer);
}

void SpriteBatch::collect(Node& node, const AffineTransform& parentTransform,
                          std::uint8_t parentOpacity, Renderer& renderer) {
    if (!node.isVisible())
        return;
    auto* sprite = dynamic_cast<Sprite*>(&node);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        // Keep drawing order: what was gathered so far goes first.
        flush(renderer);
        node.visit(renderer, parentTransform, parentOpacity);
        return;
    }
    node.beforeDraw();
    AffineTransform world = parentTransform.concat(node.getNodeToParentTransform());
    auto opacity = static_cast<std::uint8_t>(node.getOpacity() * parentOpacity / 255);
    TexturedQuad quad;
    if (sprite->makeQuad(world, opacity, quad))
        quads_.push_back(quad);
    for (const auto& child : node.getChildren())
        collect(*child, world, opacity, renderer);
}

void SpriteBatch::flush(Renderer& renderer) {
    if (quads_.empty())
        return;
    renderer.drawQuads(*texture_, quads_);
    // Clearing keeps the capacity for the next run.
    quads_.clear();
}

}  // namespace eng
