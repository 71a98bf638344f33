#pragma once

namespace vantorel {

// The game's calls that ask the host for an advertisement, with their log lines.
class AdsUtils {
  public:
    static AdsUtils* getInstance();

    void showInstl();
    void showIns();

  private:
    AdsUtils() = default;
};

}  // namespace vantorel
