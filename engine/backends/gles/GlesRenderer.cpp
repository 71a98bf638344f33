#include "engine/backends/gles/GlesRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/app/View.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

constexpr const char* kTag = "GlesRenderer";
// Quads per draw call at most: their vertices must be numbered by 16 bits.
constexpr std::size_t kMaxQuads = 8192;

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform vec2 uOutputSize;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    vec2 ndc = aPosition / uOutputSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

GLuint compileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char reason[512] = {};
        glGetShaderInfoLog(shader, sizeof reason, nullptr, reason);
        logMessage(LogPriority::Error, kTag, "shader does not compile: %s", reason);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint makeTexture(int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Nearest, as the desktop draws the design; clamped, as ES 2 needs for pictures whose sides
    // are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

// What the renderer keeps on a Texture.
struct GlesUpload : BackendHandle {
    GLuint id = 0;  // 0: the upload failed, and is not tried again
    float width = 1.0f;
    float height = 1.0f;
};

// The uploads of one renderer; the release callbacks on textures hold it weakly, so a texture
// that outlives its renderer only frees its own bookkeeping.
struct GlesUploads {
    std::unordered_set<GlesUpload*> all;
};

bool GlesRenderer::hasCurrentContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

std::unique_ptr<GlesRenderer> GlesRenderer::create() {
    std::unique_ptr<GlesRenderer> renderer(new GlesRenderer);
    if (!renderer->compile())
        return nullptr;
    return renderer;
}

bool GlesRenderer::compile() {
    if (!glGetString(GL_VERSION)) {
        logMessage(LogPriority::Error, kTag, "no OpenGL ES context is current");
        return false;
    }
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glBindAttribLocation(program_, kPosition, "aPosition");
    glBindAttribLocation(program_, kTexCoord, "aTexCoord");
    glBindAttribLocation(program_, kColor, "aColor");
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        logMessage(LogPriority::Error, kTag, "shaders do not link");
        return false;
    }
    outputSizeUniform_ = glGetUniformLocation(program_, "uOutputSize");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");

    // Two triangles a quad, numbered once for the most quads a call may hold.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        const auto first = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {first,
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 3),
                                  static_cast<GLushort>(first + 2)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, whitePixel);
    vertices_.reserve(kMaxQuads * 4);
    uploads_ = std::make_shared<GlesUploads>();
    return glGetError() == GL_NO_ERROR;
}

GlesRenderer::~GlesRenderer() {
    if (uploads_) {
        for (GlesUpload* upload : uploads_->all) {
            glDeleteTextures(1, &upload->id);
            upload->id = 0;
        }
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
}

void GlesRenderer::beginFrame(const View& view, int outputWidth, int outputHeight) {
    width_ = std::max(outputWidth, 0);
    height_ = std::max(outputHeight, 0);
    const Size frame = view.getFrameSize();
    const float kx = frame.width > 0.0f ? static_cast<float>(width_) / frame.width : 1.0f;
    const float ky = frame.height > 0.0f ? static_cast<float>(height_) / frame.height : 1.0f;
    // The view maps frame pixels to design points; its inverse, scaled to the output.
    const Vec2 topLeft = view.framePointToDesign({0.0f, 0.0f});
    sx_ = view.getScaleX() * kx;
    sy_ = view.getScaleY() * ky;
    ox_ = -topLeft.x * sx_;
    oy_ = topLeft.y * sy_;

    stats_ = {};
    clips_.clear();
    vertices_.clear();
    current_ = 0;
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Straight alpha over what is there, as the desktop blends.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(outputSizeUniform_, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(textureUniform_, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
}

void GlesRenderer::endFrame() {
    flush();
}

bool GlesRenderer::readPixels(Image& out) {
    flush();
    if (width_ <= 0 || height_ <= 0)
        return false;
    out.width = width_;
    out.height = height_;
    out.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL counts rows from the bottom.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out.pixels.begin() + static_cast<std::ptrdiff_t>(row * top),
                         out.pixels.begin() + static_cast<std::ptrdiff_t>(row * (top + 1)),
                         out.pixels.begin() + static_cast<std::ptrdiff_t>(row * bottom));
    return glGetError() == GL_NO_ERROR;
}

unsigned GlesRenderer::textureFor(const Texture& texture) {
    if (BackendHandle* handle = texture.getBackendHandle()) {
        if (handle->owner == uploads_.get())
            return static_cast<GlesUpload*>(handle)->id;
    }
    const Image& image = texture.getImage();
    auto* upload = new GlesUpload;
    upload->owner = uploads_.get();
    upload->width = static_cast<float>(std::max(image.width, 1));
    upload->height = static_cast<float>(std::max(image.height, 1));
    if (image.width > 0 && image.height > 0 &&
        image.pixels.size() >= static_cast<std::size_t>(image.width) * image.height * 4) {
        upload->id = makeTexture(image.width, image.height, image.pixels.data());
        ++stats_.uploads;
    }
    if (!upload->id)
        logMessage(LogPriority::Error, kTag, "cannot upload %dx%d texture %s", image.width,
                   image.height, texture.getPath().c_str());
    uploads_->all.insert(upload);
    std::weak_ptr<GlesUploads> weak = uploads_;
    const_cast<Texture&>(texture).setBackendHandle(upload, [weak](BackendHandle* handle) {
        auto* gone = static_cast<GlesUpload*>(handle);
        if (std::shared_ptr<GlesUploads> owner = weak.lock()) {
            owner->all.erase(gone);
            glDeleteTextures(1, &gone->id);
        }
        delete gone;
    });
    return upload->id;
}

void GlesRenderer::use(unsigned texture) {
    if (texture != current_ || vertices_.size() >= kMaxQuads * 4) {
        flush();
        current_ = texture;
    }
}

void GlesRenderer::addQuad(const AffineTransform& t, const Rect& area, float u0, float v0, float u1,
                           float v1, Color4B color) {
    // The area's top-left corner (the picture's top left) and the pixel vectors along the
    // picture's x and y axes.
    const float a = sx_ * t.a, c = sx_ * t.c, tx = ox_ + sx_ * t.tx;
    const float b = -sy_ * t.b, d = -sy_ * t.d, ty = oy_ - sy_ * t.ty;
    const float x0 = area.origin.x;
    const float yTop = area.origin.y + area.size.height;
    const float w = area.size.width;
    const float h = area.size.height;
    float px = a * x0 + c * yTop + tx, py = b * x0 + d * yTop + ty;
    float exX = a * w, exY = b * w;
    float eyX = -c * h, eyY = -d * h;
    if (exY == 0.0f && eyX == 0.0f) {
        // Upright: both edges on whole pixels, as the desktop copies them, so neighbouring
        // tiles meet without a seam and text stays crisp.
        const float left = std::floor(px + 0.5f), top = std::floor(py + 0.5f);
        exX = std::floor(px + exX + 0.5f) - left;
        eyY = std::floor(py + eyY + 0.5f) - top;
        px = left;
        py = top;
    }
    const auto vertex = [&](float x, float y, float u, float v) {
        vertices_.push_back({x, y, u, v, color.r, color.g, color.b, color.a});
    };
    vertex(px, py, u0, v0);
    vertex(px + exX, py + exY, u1, v0);
    vertex(px + eyX, py + eyY, u0, v1);
    vertex(px + exX + eyX, py + exY + eyY, u1, v1);
    ++stats_.quadsDrawn;
}

void GlesRenderer::flush() {
    if (vertices_.empty() || !current_) {
        vertices_.clear();
        return;
    }
    if (!(clips_.empty() || !clips_.back().empty)) {
        vertices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, current_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++stats_.drawCalls;
    vertices_.clear();
}

void GlesRenderer::fillRect(const AffineTransform& transform, Size size, Color4B color) {
    if (color.a == 0 || size.width <= 0.0f || size.height <= 0.0f)
        return;
    use(white_);
    addQuad(transform, Rect({0.0f, 0.0f}, size), 0.0f, 0.0f, 1.0f, 1.0f, color);
}

void GlesRenderer::drawQuad(const Texture& texture, const TexturedQuad& quad) {
    drawQuads(texture, std::span<const TexturedQuad>(&quad, 1));
}

void GlesRenderer::drawQuads(const Texture& texture, std::span<const TexturedQuad> quads) {
    if (quads.empty())
        return;
    const unsigned id = textureFor(texture);
    if (!id)
        return;
    const auto* upload = static_cast<const GlesUpload*>(texture.getBackendHandle());
    for (const TexturedQuad& quad : quads) {
        if (quad.color.a == 0)
            continue;
        use(id);
        // Whole source pixels, as the desktop copies them.
        const float left = std::round(quad.source.getMinX());
        const float top = std::round(quad.source.getMinY());
        const float right = std::round(quad.source.getMaxX());
        const float bottom = std::round(quad.source.getMaxY());
        addQuad(quad.transform, quad.area, left / upload->width, top / upload->height,
                right / upload->width, bottom / upload->height, quad.color);
    }
}

void GlesRenderer::pushClip(const Rect& canvasRect) {
    const float x0 = ox_ + sx_ * canvasRect.getMinX();
    const float x1 = ox_ + sx_ * canvasRect.getMaxX();
    const float y0 = oy_ - sy_ * canvasRect.getMaxY();
    const float y1 = oy_ - sy_ * canvasRect.getMinY();
    PixelRect rect;
    rect.x = static_cast<int>(std::lround(std::min(x0, x1)));
    rect.y = static_cast<int>(std::lround(std::min(y0, y1)));
    rect.w = static_cast<int>(std::lround(std::max(x0, x1))) - rect.x;
    rect.h = static_cast<int>(std::lround(std::max(y0, y1))) - rect.y;
    const PixelRect outer =
        clips_.empty() ? PixelRect{0, 0, width_, height_, false} : clips_.back();
    PixelRect inside;
    inside.x = std::max(outer.x, rect.x);
    inside.y = std::max(outer.y, rect.y);
    inside.w = std::min(outer.x + outer.w, rect.x + rect.w) - inside.x;
    inside.h = std::min(outer.y + outer.h, rect.y + rect.h) - inside.y;
    inside.empty = outer.empty || inside.w <= 0 || inside.h <= 0;
    flush();
    clips_.push_back(inside);
    applyClip();
}

void GlesRenderer::popClip() {
    if (clips_.empty())
        return;
    flush();
    clips_.pop_back();
    applyClip();
}

void GlesRenderer::applyClip() {
    if (clips_.empty() || clips_.back().empty) {
        glDisable(GL_SCISSOR_TEST);  // an empty clip draws nothing: flush() drops its quads
        return;
    }
    const PixelRect& top = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(top.x, height_ - (top.y + top.h), top.w, top.h);  // GL counts rows from the bottom
}

}  // namespace eng
