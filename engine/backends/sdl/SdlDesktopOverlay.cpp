// The frame-time overlay (F3) and screenshots (F12).
#include "engine/backends/sdl/SdlDesktopImpl.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "desktop";
constexpr double kNoticeSeconds = 2.5;

}  // namespace

void SdlDesktop::Impl::drawOverlay(Director& director) {
    if (!overlayLabel) {
        overlayLabel = TextLabel::create("", "arial", 14.0f);
        overlayBox = ColorLayer::create(Color4B{0, 0, 0, 160}, 10.0f, 10.0f);
        if (!overlayLabel || !overlayBox)
            return;
        overlayLabel->setAnchorPoint({0.0f, 0.0f});
        overlayLabel->setPosition(6.0f, 3.0f);
        overlayBox->addChild(overlayLabel.get());
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.0f fps   p99 %.1f ms   %s",
                  static_cast<double>(pacer.framesPerSecond()),
                  static_cast<double>(pacer.frameTimeP99()) * 1000.0,
                  gles ? gles->name().c_str() : renderer->name().c_str());
    if (overlayText != text) {
        overlayText = text;
        overlayLabel->setText(overlayText);
        const Size label = overlayLabel->getContentSize();
        overlayBox->setContentSize({label.width + 12.0f, label.height + 6.0f});
    }
    // Bottom middle of the visible canvas: the corners hold the game's own controls (the
    // pause button, the name field, the joystick, the shoot button).
    const Size box = overlayBox->getContentSize();
    const Vec2 origin = director.getVisibleOrigin();
    // Above the banner when there is one.
    const float above = bannerBox && !options.bannerTitle.empty()
                            ? bannerBox->getContentSize().height + 4.0f
                            : 0.0f;
    overlayBox->setPosition(origin.x + (director.getVisibleSize().width - box.width) * 0.5f,
                            origin.y + 4.0f + above);
    overlayBox->visit(drawing(), AffineTransform::identity(), 255);
}

void SdlDesktop::Impl::saveScreenshot() {
    Image image;
    if (!(gles ? gles->readPixels(image) : renderer->readPixels(image))) {
        logMessage(LogPriority::Error, kTag, "screenshot failed: %s", SDL_GetError());
        return;
    }
    namespace fs = std::filesystem;
    const fs::path folder =
        options.screenshotFolder.empty() ? fs::path(".") : fs::path(options.screenshotFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path path = folder / (std::string("vantorel-") + stamp + ".png");
    for (int n = 2; fs::exists(path, ec); ++n)
        path = folder / (std::string("vantorel-") + stamp + "-" + std::to_string(n) + ".png");
    std::string reason;
    if (!writePng(image, path.string(), reason)) {
        // A profile folder that can't be written to: the current folder will do.
        const fs::path here = path.filename();
        std::string again;
        if (folder == fs::path(".") || !writePng(image, here.string(), again)) {
            logMessage(LogPriority::Error, kTag, "screenshot not saved to %s: %s",
                       path.string().c_str(), reason.c_str());
            return;
        }
        path = here;
    }
    const fs::path shown = fs::absolute(path, ec);
    lastScreenshot = (ec ? path : shown).string();
    logMessage(LogPriority::Info, kTag, "screenshot saved: %s", lastScreenshot.c_str());
    showNotice("Screenshot saved: " + path.filename().string());
}

void SdlDesktop::Impl::showNotice(const std::string& text) {
    noticeText = text;
    noticeUntil = now() + kNoticeSeconds;
    if (!noticeLabel) {
        noticeLabel = TextLabel::create("", "arial", 18.0f);
        noticeBox = ColorLayer::create(Color4B{8, 18, 46, 210}, 10.0f, 10.0f);
        if (!noticeLabel || !noticeBox)
            return;
        noticeLabel->setAnchorPoint({0.0f, 0.0f});
        noticeLabel->setPosition(10.0f, 5.0f);
        noticeBox->addChild(noticeLabel.get());
    }
    noticeLabel->setText(noticeText);
    const Size label = noticeLabel->getContentSize();
    noticeBox->setContentSize({label.width + 20.0f, label.height + 10.0f});
}

void SdlDesktop::Impl::drawNotice(Director& director) {
    if (!noticeBox || noticeText.empty())
        return;
    if (now() > noticeUntil) {
        noticeText.clear();
        return;
    }
    // Top middle, under the clock.
    const Size box = noticeBox->getContentSize();
    const Vec2 origin = director.getVisibleOrigin();
    const Size visible = director.getVisibleSize();
    noticeBox->setPosition(origin.x + (visible.width - box.width) * 0.5f,
                           origin.y + visible.height - box.height - 64.0f);
    noticeBox->visit(drawing(), AffineTransform::identity(), 255);
}

void SdlDesktop::Impl::drawBanner(Director& director) {
    if (options.bannerTitle.empty())
        return;
    if (!bannerLabel) {
        bannerLabel = TextLabel::create("", "arial", 16.0f);
        bannerBox = ColorLayer::create(Color4B{8, 18, 46, 200}, 10.0f, 10.0f);
        if (!bannerLabel || !bannerBox)
            return;
        bannerLabel->setAnchorPoint({0.0f, 0.0f});
        bannerLabel->setPosition(10.0f, 4.0f);
        bannerBox->addChild(bannerLabel.get());
    }
    const unsigned long long seconds = steps / 60;
    std::string text = options.bannerTitle;
    char time[32];
    std::snprintf(time, sizeof time, "%llu:%02llu", seconds / 60, seconds % 60);
    if (holdingEnd) {
        text += "   " + endText + "   " + time;
    } else {
        if (options.playbackControls) {
            char speed[32];
            std::snprintf(speed, sizeof speed, "   %gx", pacer.speed());
            text += speed;
            text += pacer.isPaused() ? "   paused" : "   playing";
        }
        text += "   ";
        text += time;
    }
    if (text != bannerText) {
        bannerText = text;
        bannerLabel->setText(bannerText);
        const Size label = bannerLabel->getContentSize();
        bannerBox->setContentSize({label.width + 20.0f, label.height + 8.0f});
    }
    // Bottom middle, between the joystick and the items, where the battle has no control.
    const Size box = bannerBox->getContentSize();
    const Vec2 origin = director.getVisibleOrigin();
    bannerBox->setPosition(origin.x + (director.getVisibleSize().width - box.width) * 0.5f,
                           origin.y + 4.0f);
    bannerBox->visit(drawing(), AffineTransform::identity(), 255);
}

}  // namespace eng
