#include "Particles.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "Shapes.h"

namespace gen {

namespace {

// Particle pictures are white: each effect tints them through its colours, so one soft picture
// serves any hue.
const Rgba kWhite = rgb(0xFFFFFF);

// A four-pointed twinkle with a small halo.
Canvas sparkPicture() {
    Canvas c(32, 32);
    Point mid{16, 16};
    c.fill(circle(mid, 10), radialGradient(mid, 10, kWhite.withAlpha(0.5f), kWhite.withAlpha(0)));
    c.fill(star(mid, 15.5f, 2.0f, 4), kWhite);
    c.fill(rotate(star(mid, 8.0f, 1.5f, 4), mid, 45.0f), kWhite.withAlpha(0.7f));
    c.fill(circle(mid, 2.5f), kWhite);
    return c;
}

// A round glow, brightest at its heart.
Canvas motePicture() {
    Canvas c(32, 32);
    Point mid{16, 16};
    c.fill(circle(mid, 15.5f),
           radialGradient(mid, 15.5f, kWhite.withAlpha(0.55f), kWhite.withAlpha(0)));
    c.fill(circle(mid, 6.5f), radialGradient(mid, 6.5f, kWhite, kWhite.withAlpha(0)));
    return c;
}

// A five-pointed star over a glow.
Canvas starPicture() {
    Canvas c(40, 40);
    Point mid{20, 20};
    c.fill(circle(mid, 19.5f),
           radialGradient(mid, 19.5f, kWhite.withAlpha(0.45f), kWhite.withAlpha(0)));
    c.fill(star({20, 21}, 14.5f, 6.2f, 5), kWhite);
    return c;
}

struct Colour {
    double r, g, b, a;
};

// The description's values, in the order the file lists them.
struct Effect {
    std::string texture;
    int maxParticles;
    double emissionRate;
    double lifetime, lifetimeVariance;
    double startSize, startSizeVariance, endSize, endSizeVariance;
    Colour startColor, startColorVariance, endColor, endColorVariance;
    double speed, speedVariance, angle, angleVariance;
    double gravityX, gravityY;
    double spreadX, spreadY;
    double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
    const char* positionType;
};

std::string real(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string plist(const Effect& e) {
    std::ostringstream s;
    auto number = [&](const char* key, double v) {
        s << "  <key>" << key << "</key><real>" << real(v) << "</real>\n";
    };
    auto colour = [&](const char* key, Colour c) {
        s << "  <key>" << key << "</key>\n  <dict><key>r</key><real>" << real(c.r)
          << "</real><key>g</key><real>" << real(c.g) << "</real><key>b</key><real>" << real(c.b)
          << "</real><key>a</key><real>" << real(c.a) << "</real></dict>\n";
    };
    auto point = [&](const char* key, double x, double y) {
        s << "  <key>" << key << "</key><dict><key>x</key><real>" << real(x)
          << "</real><key>y</key><real>" << real(y) << "</real></dict>\n";
    };
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    s << "  <key>texture</key><string>" << e.texture << "</string>\n";
    s << "  <key>maxParticles</key><integer>" << e.maxParticles << "</integer>\n";
    number("emissionRate", e.emissionRate);
    number("duration", -1);  // every effect here runs for as long as its screen shows
    number("lifetime", e.lifetime);
    number("lifetimeVariance", e.lifetimeVariance);
    number("startSize", e.startSize);
    number("startSizeVariance", e.startSizeVariance);
    number("endSize", e.endSize);
    number("endSizeVariance", e.endSizeVariance);
    colour("startColor", e.startColor);
    colour("startColorVariance", e.startColorVariance);
    colour("endColor", e.endColor);
    colour("endColorVariance", e.endColorVariance);
    number("speed", e.speed);
    number("speedVariance", e.speedVariance);
    number("angle", e.angle);
    number("angleVariance", e.angleVariance);
    point("gravity", e.gravityX, e.gravityY);
    point("positionVariance", e.spreadX, e.spreadY);
    number("rotationStart", e.rotationStart);
    number("rotationStartVariance", e.rotationStartVariance);
    number("rotationEnd", e.rotationEnd);
    number("rotationEndVariance", e.rotationEndVariance);
    s << "  <key>positionType</key><string>" << e.positionType << "</string>\n";
    s << "</dict>\n</plist>\n";
    return s.str();
}

// On an 80 x 80 button, centred: a few small twinkles that flare and shrink within the
// button's face. About ten are alive at once, so it catches the eye without covering the icon.
const Effect kButtonTwinkle = {
    .texture = "lizi_21_spark.png",
    .maxParticles = 30,
    .emissionRate = 9,
    .lifetime = 0.8,
    .lifetimeVariance = 0.3,
    .startSize = 18,
    .startSizeVariance = 5,
    .endSize = 3,
    .endSizeVariance = 1,
    .startColor = {1, 0.97, 0.8, 0.95},
    .startColorVariance = {0, 0.03, 0.15, 0.05},
    .endColor = {1, 0.85, 0.4, 0},
    .endColorVariance = {0, 0, 0, 0},
    .speed = 6,
    .speedVariance = 4,
    .angle = 90,
    .angleVariance = 180,
    .gravityX = 0,
    .gravityY = 0,
    .spreadX = 30,
    .spreadY = 30,
    .rotationStart = 0,
    .rotationStartVariance = 30,
    .rotationEnd = 90,
    .rotationEndVariance = 30,
    .positionType = "relative",
};

// Soft motes rising slowly over a wide patch of the menu, in warm and cool tints.
const Effect kMenuMotes = {
    .texture = "lizi_24_mote.png",
    .maxParticles = 50,
    .emissionRate = 10,
    .lifetime = 3.5,
    .lifetimeVariance = 1,
    .startSize = 16,
    .startSizeVariance = 6,
    .endSize = 6,
    .endSizeVariance = 2,
    .startColor = {1, 0.95, 0.7, 0.85},
    .startColorVariance = {0, 0.05, 0.3, 0.1},
    .endColor = {0.8, 0.95, 1, 0},
    .endColorVariance = {0.1, 0, 0, 0},
    .speed = 18,
    .speedVariance = 8,
    .angle = 90,
    .angleVariance = 25,
    .gravityX = 0,
    .gravityY = 3,
    .spreadX = 90,
    .spreadY = 70,
    .rotationStart = 0,
    .rotationStartVariance = 0,
    .rotationEnd = 0,
    .rotationEndVariance = 0,
    .positionType = "relative",
};

// Stars born along the top of the 560-wide pack picture and drifting down over it, spinning
// and fading before they reach its foot.
const Effect kGiftShower = {
    .texture = "lizi_9_star.png",
    .maxParticles = 60,
    .emissionRate = 20,
    .lifetime = 2.4,
    .lifetimeVariance = 0.5,
    .startSize = 22,
    .startSizeVariance = 8,
    .endSize = 10,
    .endSizeVariance = 4,
    .startColor = {1, 0.9, 0.45, 1},
    .startColorVariance = {0, 0.1, 0.3, 0},
    .endColor = {1, 0.7, 0.3, 0},
    .endColorVariance = {0, 0.1, 0.1, 0},
    .speed = 50,
    .speedVariance = 20,
    .angle = 270,
    .angleVariance = 35,
    .gravityX = 0,
    .gravityY = -40,
    .spreadX = 230,
    .spreadY = 12,
    .rotationStart = 0,
    .rotationStartVariance = 180,
    .rotationEnd = 240,
    .rotationEndVariance = 120,
    .positionType = "relative",
};

}  // namespace

void writeParticles(Output& out) {
    out.png("effect/lizi_21_spark.png", sparkPicture());
    out.text("effect/lizi_21.plist", plist(kButtonTwinkle));
    out.png("effect/lizi_24_mote.png", motePicture());
    out.text("effect/lizi_24.plist", plist(kMenuMotes));
    out.png("effect/lizi_9_star.png", starPicture());
    out.text("effect/lizi_9.plist", plist(kGiftShower));
}

}  // namespace gen
