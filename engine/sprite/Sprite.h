#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

// A picture on the screen: a whole texture or one frame of an atlas. Its content size is the
// picture's size and its anchor starts at the centre.
class Sprite : public Node {
  public:
    static RefPtr<Sprite> create();
    // An image file found through the search paths ("img/xue.png"); null when it does not load.
    static RefPtr<Sprite> create(const std::string& imageName);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, Rect sourceRect);
    // A frame of the frame cache; null when no loaded atlas has it.
    static RefPtr<Sprite> createWithFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithFrame(SpriteFrame* frame);

    void setTexture(Texture* texture);
    // Shows part of the texture (pixels, origin top left); the content size follows.
    void setTextureRect(Rect sourceRect);
    void setFrame(SpriteFrame* frame);
    bool setFrameByName(const std::string& frameName);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getTextureRect() const { return sourceRect_; }
    SpriteFrame* getFrame() const { return frame_.get(); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The quad this sprite draws, in its own space; false when it has no picture.
    bool makeQuad(const AffineTransform& worldTransform, std::uint8_t opacity,
                  TexturedQuad& out) const;
    void draw(Renderer& renderer, const AffineTransform& worldTransform,
              std::uint8_t opacity) override;

  protected:
    Sprite();
    bool init() override;

  private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect sourceRect_;
    Rect drawArea_;  // where the picture lies inside the content size (trimmed frames)
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
