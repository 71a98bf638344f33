#pragma once
#include "engine/base/Singleton.h"

namespace vantorel {

// The game's calls that ask the host for an advertisement, with their log lines.
class AdsUtils : public eng::Singleton<AdsUtils> {
  public:
    static AdsUtils* getInstance() { return &instance(); }

    void showInstl();
    void showIns();

  private:
    friend eng::Singleton<AdsUtils>;
    AdsUtils() = default;
};

}  // namespace vantorel
