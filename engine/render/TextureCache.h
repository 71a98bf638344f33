#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Singleton.h"
#include "engine/render/Texture.h"

namespace eng {

// Textures by full path, so two names that resolve to one file share one texture.
class TextureCache : public Singleton<TextureCache> {
  public:
    static TextureCache& getInstance() { return instance(); }

    // Looks the name up through the search paths and decodes it on first use. A missing or
    // undecodable file is reported once (naming it) and yields null.
    RefPtr<Texture> getTexture(const std::string& name);
    // Registers a texture made in code under a key of its own.
    void addTexture(const std::string& key, RefPtr<Texture> texture);
    void removeAll() { textures_.clear(); }
    std::size_t size() const { return textures_.size(); }

  private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace eng
