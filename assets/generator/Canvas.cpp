#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gen {

Rgba rgb(int hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
            alpha};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba lighten(Rgba c, float amount) {
    return mix(c, {1, 1, 1, c.a}, amount);
}
Rgba darken(Rgba c, float amount) {
    return mix(c, {0, 0, 0, c.a}, amount);
}

Shape circle(Point c, float r) {
    return {
        [=](float x, float y) { return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r; },
        c.x - r, c.y - r, c.x + r, c.y + r};
}

Shape ellipse(Point c, float rx, float ry) {
    return {[=](float x, float y) {
                float dx = (x - c.x) / rx, dy = (y - c.y) / ry;
                return dx * dx + dy * dy <= 1.0f;
            },
            c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

Shape ring(Point c, float outer, float inner) {
    return subtract(circle(c, outer), circle(c, inner));
}

Shape rect(float x, float y, float w, float h) {
    return {[=](float px, float py) { return px >= x && px <= x + w && py >= y && py <= y + h; }, x,
            y, x + w, y + h};
}

Shape roundedRect(float x, float y, float w, float h, float r) {
    r = std::min({r, w * 0.5f, h * 0.5f});
    return {[=](float px, float py) {
                if (px < x || px > x + w || py < y || py > y + h)
                    return false;
                float cx = std::clamp(px, x + r, x + w - r);
                float cy = std::clamp(py, y + r, y + h - r);
                return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
            },
            x, y, x + w, y + h};
}

Shape polygon(std::vector<Point> pts) {
    Shape s;
    s.minX = s.minY = 1e9f;
    s.maxX = s.maxY = -1e9f;
    for (const Point& p : pts) {
        s.minX = std::min(s.minX, p.x);
        s.minY = std::min(s.minY, p.y);
        s.maxX = std::max(s.maxX, p.x);
        s.maxY = std::max(s.maxY, p.y);
    }
    s.inside = [pts = std::move(pts)](float x, float y) {
        // Even-odd crossing test.
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    return s;
}

Shape line(Point a, Point b, float width) {
    float r = width * 0.5f;
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    return {[=](float x, float y) {
                float t = len2 > 0
                              ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f)
                              : 0.0f;
                float px = a.x + dx * t - x, py = a.y + dy * t - y;
                return px * px + py * py <= r * r;
            },
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
}

Shape unite(Shape a, Shape b) {
    Shape s;
    s.minX = std::min(a.minX, b.minX);
    s.minY = std::min(a.minY, b.minY);
    s.maxX = std::max(a.maxX, b.maxX);
    s.maxY = std::max(a.maxY, b.maxY);
    s.inside = [a = std::move(a.inside), b = std::move(b.inside)](float x, float y) {
        return a(x, y) || b(x, y);
    };
    return s;
}

Shape subtract(Shape a, Shape b) {
    Shape s = a;
    s.inside = [a = std::move(a.inside), b = std::move(b.inside)](float x, float y) {
        return a(x, y) && !b(x, y);
    };
    return s;
}

Shape rotate(Shape s, Point pivot, float degrees) {
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad), sn = std::sin(rad);
    // The box of the rotated box.
    float xs[4] = {s.minX, s.maxX, s.minX, s.maxX};
    float ys[4] = {s.minY, s.minY, s.maxY, s.maxY};
    Shape out;
    out.minX = out.minY = 1e9f;
    out.maxX = out.maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        float x = pivot.x + (xs[i] - pivot.x) * c - (ys[i] - pivot.y) * sn;
        float y = pivot.y + (xs[i] - pivot.x) * sn + (ys[i] - pivot.y) * c;
        out.minX = std::min(out.minX, x);
        out.minY = std::min(out.minY, y);
        out.maxX = std::max(out.maxX, x);
        out.maxY = std::max(out.maxY, y);
    }
    out.inside = [inner = std::move(s.inside), pivot, c, sn](float x, float y) {
        // Undo the rotation and ask the original shape.
        float ux = pivot.x + (x - pivot.x) * c + (y - pivot.y) * sn;
        float uy = pivot.y - (x - pivot.x) * sn + (y - pivot.y) * c;
        return inner(ux, uy);
    };
    return out;
}

Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

Paint linearGradient(Point from, Rgba a, Point to, Rgba b) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    return [=](float x, float y) {
        float t = std::clamp(((x - from.x) * dx + (y - from.y) * dy) / len2, 0.0f, 1.0f);
        return mix(a, b, t);
    };
}

Paint radialGradient(Point c, float radius, Rgba inner, Rgba outer) {
    return [=](float x, float y) {
        float d =
            std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) / std::max(radius, 1e-6f);
        return mix(inner, outer, std::clamp(d, 0.0f, 1.0f));
    };
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

void Canvas::blend(int x, int y, Rgba src, float coverage) {
    float a = src.a * coverage;
    if (a <= 0.0f)
        return;
    Rgba& dst = pixels_[static_cast<std::size_t>(y * width_ + x)];
    float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f)
        return;
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / outA;
    dst.a = outA;
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(shape.minX)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.minY)) - 1);
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(shape.maxX)) + 1);
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(shape.maxY)) + 1);
    constexpr int kGrid = 4;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx)
                    if (shape.inside(
                            static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kGrid,
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kGrid))
                        ++hits;
            if (hits == 0)
                continue;
            blend(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                  static_cast<float>(hits) / (kGrid * kGrid));
        }
}

void Canvas::shadow(const Shape& shape, float dx, float dy, float alpha) {
    // Three offset passes at falling strength read as a soft edge without a real blur.
    for (int i = 0; i < 3; ++i) {
        float grow = static_cast<float>(i);
        Shape moved = shape;
        moved.minX += dx - grow;
        moved.maxX += dx + grow;
        moved.minY += dy - grow;
        moved.maxY += dy + grow;
        moved.inside = [inner = shape.inside, dx, dy, grow](float x, float y) {
            return inner(x - dx, y - dy) || inner(x - dx - grow, y - dy) ||
                   inner(x - dx + grow, y - dy) || inner(x - dx, y - dy - grow) ||
                   inner(x - dx, y - dy + grow);
        };
        fill(moved, Rgba{0, 0, 0, alpha / 3.0f});
    }
}

void Canvas::blit(const eng::Image& image, int ox, int oy, float alpha) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_)
                continue;
            const std::uint8_t* p =
                &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
            blend(tx, ty, Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, alpha);
        }
}

void Canvas::drawScaled(const Canvas& other, float ox, float oy, float w, float h) {
    for (int y = std::max(0, static_cast<int>(oy)); y < std::min(height_, static_cast<int>(oy + h));
         ++y)
        for (int x = std::max(0, static_cast<int>(ox));
             x < std::min(width_, static_cast<int>(ox + w)); ++x) {
            float u =
                (static_cast<float>(x) + 0.5f - ox) / w * static_cast<float>(other.width_) - 0.5f;
            float v =
                (static_cast<float>(y) + 0.5f - oy) / h * static_cast<float>(other.height_) - 0.5f;
            int u0 = std::clamp(static_cast<int>(std::floor(u)), 0, other.width_ - 1);
            int v0 = std::clamp(static_cast<int>(std::floor(v)), 0, other.height_ - 1);
            int u1 = std::min(u0 + 1, other.width_ - 1), v1 = std::min(v0 + 1, other.height_ - 1);
            float fu = std::clamp(u - static_cast<float>(u0), 0.0f, 1.0f);
            float fv = std::clamp(v - static_cast<float>(v0), 0.0f, 1.0f);
            Rgba top = mix(other.pixel(u0, v0), other.pixel(u1, v0), fu);
            Rgba bottom = mix(other.pixel(u0, v1), other.pixel(u1, v1), fu);
            Rgba c = mix(top, bottom, fv);
            blend(x, y, {c.r, c.g, c.b, 1.0f}, c.a);
        }
}

eng::Image Canvas::toImage() const {
    eng::Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<std::size_t>(width_ * height_ * 4));
    auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        image.pixels[i * 4 + 0] = toByte(pixels_[i].r);
        image.pixels[i * 4 + 1] = toByte(pixels_[i].g);
        image.pixels[i * 4 + 2] = toByte(pixels_[i].b);
        image.pixels[i * 4 + 3] = toByte(pixels_[i].a);
    }
    return image;
}

}  // namespace gen
