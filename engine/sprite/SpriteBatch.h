#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/sprite/Sprite.h"

namespace eng {

// Draws its child sprites, which share its one texture, in a single call. Children that are
// not sprites of that texture are drawn on their own, in order.
class SpriteBatch : public Node {
  public:
    static RefPtr<SpriteBatch> create(const std::string& imageName,
                                      std::size_t initialCapacity = 29);
    static RefPtr<SpriteBatch> createWithTexture(Texture* texture,
                                                 std::size_t initialCapacity = 29);

    Texture* getTexture() const { return texture_.get(); }
    std::size_t getCapacity() const { return quads_.capacity(); }

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint8_t parentOpacity) override;

  protected:
    SpriteBatch() = default;

  private:
    void collect(Node& node, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                 Renderer& renderer);
    void flush(Renderer& renderer);

    RefPtr<Texture> texture_;
    std::vector<TexturedQuad> quads_;  // kept between frames; grows when the batch outgrows it
};

}  // namespace eng
