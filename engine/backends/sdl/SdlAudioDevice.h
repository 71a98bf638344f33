#pragma once

#include <string>

namespace eng {

// Holds SDL's audio subsystem, the mixer's decoders and its output device for as long as it
// lives. SDL counts subsystem users, so other SDL backends may init and quit audio around it.
// The mixer itself is one per process: while one device is open another stays closed.
class SdlAudioDevice {
  public:
    // Tries the default driver, then "dummy"; failures go to the log and leave it closed.
    SdlAudioDevice();
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool isOpen() const { return open_; }
    // "" when closed.
    const std::string& driverName() const { return driver_; }

  private:
    bool open_ = false;
    bool decodersLoaded_ = false;
    std::string driver_;
};

// SDL's last error, made safe to print: some failures leave bytes in it that aren't text.
std::string sdlAudioError();

}  // namespace eng
