#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Singleton.h"
#include "engine/sprite/SpriteFrame.h"

namespace eng {

// Frames by name, loaded from atlas descriptions. An atlas is a property list:
//
//   <plist version="1.0"><dict>
//     <key>texture</key><string>Archer010.png</string>      (beside the .plist)
//     <key>frames</key><dict>
//       <key>archer01_run_0.png</key>
//       <dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
//             <key>w</key><integer>64</integer><key>h</key><integer>64</integer>
//             (optional: offsetX, offsetY, sourceW, sourceH for trimmed pictures)</dict>
//     </dict>
//   </dict></plist>
class SpriteFrameCache : public Singleton<SpriteFrameCache> {
  public:
    static SpriteFrameCache& getInstance() { return instance(); }

    // Loads every frame of the atlas; false (with one report naming the file) when the atlas or
    // its texture is missing or broken. Loading the same atlas again is a no-op.
    bool addAtlas(const std::string& plistName);
    void addFrame(const std::string& name, RefPtr<SpriteFrame> frame);
    // Null, reported once, when no loaded atlas has the name.
    SpriteFrame* getFrame(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeAll();

  private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> loadedAtlases_;
};

}  // namespace eng
