#include "engine/platform/SdlRenderer.h"

#include "engine/scene/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {
// The renderers alive, by serial. A texture's upload belongs to one renderer; once that renderer is gone
// SDL has freed the upload with it and the texture must not free it again. Main thread only.
std::map<uint64_t, SdlRenderer*>& liveRenderers() {
    // A static inside the function is built on first use, so the map exists however early a
    // renderer or texture asks for it.
    static std::map<uint64_t, SdlRenderer*> renderers;
    return renderers;
}
uint64_t g_nextSerial = 1;

// The texture keeps this function together with the serial and not a renderer pointer. Serials
// only count up, so a new renderer that happens to get a dead one's address is not mistaken for
// it.
void destroyUpload(void* handle, uint64_t serial) {
    auto it = liveRenderers().find(serial);
    if (it == liveRenderers().end()) return;
    // Quads of this upload may still wait in the batch; they were drawn before it went.
    it->second->flushIfDrawing(static_cast<SDL_Texture*>(handle));
    SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

SDL_Color toSdl(const Color4B& c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// SDL refuses a whole geometry call when one texture coordinate leaves 0–1. Float rounding of a source rectangle
// that ends on the texture's edge can overshoot by a hair; that is pulled back in, anything more is refused.
bool acceptTexCoord(float& c) {
    // 1.00005 becomes 1 and passes, 1.01 is refused. On a texture 1024 pixels wide the slack is
    // about a tenth of a pixel.
    constexpr float kSlack = 1e-4f;
    if (c >= 0 && c <= 1) return true;
    // c != c holds only for NaN, which every range test lets through as false.
    if (c < -kSlack || c > 1 + kSlack || c != c) return false;
    c = c < 0 ? 0.0f : 1.0f;
    return true;
}
} // namespace

// The SDL renderer is borrowed: the destructor does not destroy it, so its owner must keep it
// alive as long as this object draws.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Size& designSize)
    : _renderer(renderer), _serial(g_nextSerial++), _designSize(designSize) {
    liveRenderers()[_serial] = this;
    // Geometry without a texture uses the renderer's own blend mode, so this is what lets
    // translucent colours in drawRect() blend.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    liveRenderers().erase(_serial);
    if (_placeholderFont) TTF_CloseFont(_placeholderFont);
}

// The font is opened by the first placeholder that needs it. Setting a path again also rearms
// drawPlaceholder() after a font that failed to open.
void SdlRenderer::setPlaceholderFont(const std::string& fontPath) {
    _placeholderFontPath = fontPath;
    if (_placeholderFont) TTF_CloseFont(_placeholderFont);
    _placeholderFont = nullptr;
}

// Example for SHOW_ALL: a 480x320 design on a 960x800 output has scales 2 and 2.5. The smaller
// one, 2, serves both axes, the picture is 960x640, and _offsetY is (800 - 640) / 2 = 80. Other
// policies keep the two scales apart and fill the output. The output size is read anew each frame,
// so a resize takes effect on the next one.
void SdlRenderer::beginFrame(const Color4B& clear) {
    SDL_GetRendererOutputSize(_renderer, &_outputW, &_outputH);
    // Without a usable design size one point is one output pixel.
    const Size design = _designSize.width > 0 && _designSize.height > 0
                            ? _designSize
                            : Size(static_cast<float>(_outputW), static_cast<float>(_outputH));
    _pixelsPerPointX = design.width > 0 ? _outputW / design.width : 1;
    _pixelsPerPointY = design.height > 0 ? _outputH / design.height : 1;
    _offsetX = _offsetY = 0;
    _designHeight = design.height;
    if (_policy == ResolutionPolicy::SHOW_ALL) {
        const float scale = std::min(_pixelsPerPointX, _pixelsPerPointY);
        _pixelsPerPointX = _pixelsPerPointY = scale;
        _offsetX = (_outputW - design.width * scale) / 2;
        _offsetY = (_outputH - design.height * scale) / 2;
    }
    // Quads left from before are sent ahead of the clear, which wipes them, and ahead of the
    // counter reset, so they do not count for this frame.
    flush();
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
    // Nothing draws into the bars around a letterboxed design area.
    if (_policy == ResolutionPolicy::SHOW_ALL) pushClip(Rect(0, 0, design.width, design.height));
    _quadsDrawn = 0;
    _geometryCalls = 0;
}

void SdlRenderer::endFrame() {
    flush();
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Pushes SDL's own queued commands to the backend. Nothing is presented here; that is left to
    // the caller.
    SDL_RenderFlush(_renderer);
}

namespace {
// The far edge of a quad side that starts at `start` and spans `extent` pixels. SDL measures an unturned quad as
// the difference of its edges and truncates that to whole pixels, so a far edge computed on its own can give
// 31.99998 for 32: a pixel short, and SDL's slow scaling copy instead of the plain one. Nudged until the
// difference is the extent at least.
float farEdge(float start, float extent) {
    float end = start + extent;
    if (extent >= 0)
        while (end - start < extent) end = std::nextafter(end, HUGE_VALF);
    else
        while (start - end < -extent) end = std::nextafter(end, -HUGE_VALF);
    return end;
}

// One side of an unturned picture: its pixel edges e0 and e1 show the texture from t0 to t1 (0 … 1 of `texels`).
// A picture drawn scaled that reaches past the output is cut to the whole texels that show (and the texel
// beyond each cut), each texel keeping its place: SDL's software renderer scales a picture that reaches past its
// output through a scratch copy of its whole scaled size (tens of megabytes for one scaled far past the screen,
// and its filling every frame). SDL rounds the cut rectangle to whole pixels, so where a texel's edge falls
// between two pixels it may take the one beside. A picture drawn at its own size is left whole: SDL copies and
// cuts that itself, and a cut edge could change its size by a pixel. False when nothing of it shows.
bool clipScaledSpan(float& e0, float& e1, float& t0, float& t1, float texels, float limit) {
    const float low = std::min(e0, e1), high = std::max(e0, e1);
    if (low >= 0 && high <= limit) return true;
    if (high <= 0 || low >= limit) return false;
    const float shownTexels = std::fabs(t1 - t0) * texels;
    if (std::fabs((high - low) - shownTexels) < 0.5f || shownTexels <= 0) return true;
    auto texelAt = [&](float x) { return (t0 + (x - e0) / (e1 - e0) * (t1 - t0)) * texels; };
    auto pixelAt = [&](float texel) { return e0 + (texel / texels - t0) / (t1 - t0) * (e1 - e0); };
    float a = texelAt(std::max(low, 0.0f)), b = texelAt(std::min(high, limit));
    if (a > b) std::swap(a, b);
    const float first = std::max(std::floor(a) - 1, std::min(t0, t1) * texels);
    const float last = std::min(std::ceil(b) + 1, std::max(t0, t1) * texels);
    if (first >= last) return false;
    const bool forward = t0 <= t1;
    const float n0 = forward ? first : last, n1 = forward ? last : first;
    const float ne0 = pixelAt(n0), ne1 = pixelAt(n1);
    e0 = ne0;
    e1 = ne1;
    t0 = n0 / texels;
    t1 = n1 / texels;
    return true;
}
} // namespace

void SdlRenderer::mapCorners(const AffineTransform& t, const Size& size, float out[8]) const {
    // Bottom left, bottom right, top left, top right, in pixels with y down.
    if (t.b == 0 && t.c == 0) {
        // Not turned: the right edge is the left edge plus the width, the top the bottom plus the height.
        float left = 0, bottom = 0;
        toPixel(Vec2(t.tx, t.ty), left, bottom);
        const float right = farEdge(left, t.a * size.width * _pixelsPerPointX);
        const float top = farEdge(bottom, -(t.d * size.height * _pixelsPerPointY));
        const float corners[8] = {left, bottom, right, bottom, left, top, right, top};
        std::copy(corners, corners + 8, out);
        return;
    }
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        toPixel(t.apply(corners[i]), out[i * 2], out[i * 2 + 1]);
    }
}

SDL_Texture* SdlRenderer::textureFor(Texture* texture) {
    auto* texture2d = dynamic_cast<Texture2D*>(texture);
    if (!texture2d) return nullptr;
    if (void* handle = texture2d->getBackendHandle(_serial)) return static_cast<SDL_Texture*>(handle);
    SDL_Surface* pixels = texture2d->pixels();
    if (!pixels) return nullptr;
    SDL_Texture* upload = SDL_CreateTextureFromSurface(_renderer, pixels);
    if (!upload) return nullptr;
    SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(upload, _smoothScaling ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    texture2d->setBackendHandle(_serial, upload, &destroyUpload);
    // The upload is a copy of its own (SDL's surface for the software renderer, GL's for the GPU one).
    texture2d->releasePixels();
    return upload;
}

void SdlRenderer::forgetUploads() {
    flush();
    // Under a new serial every texture looks as if it had never been drawn here; the old uploads are SDL's
    // to free with the renderer.
    liveRenderers().erase(_serial);
    _serial = g_nextSerial++;
    liveRenderers()[_serial] = this;
}

void SdlRenderer::setBatching(bool batching) {
    // Unbatched quads are sent as soon as they are committed, so any still waiting here would come
    // out after newer ones and in the wrong order.
    flush();
    _batching = batching;
}

SDL_Vertex* SdlRenderer::reserveQuads(SDL_Texture* texture, BlendMode blend, int count) {
    if (count <= 0 || clippedAway()) return nullptr;
    if (_pendingQuads > 0 && (texture != _pendingTexture || blend != _pendingBlend)) flush();
    _pendingTexture = texture;
    _pendingBlend = blend;
    const size_t first = static_cast<size_t>(_pendingQuads) * 4;
    // Only grows: after the first frames a frame's batches allocate nothing.
    if (_vertices.size() < first + static_cast<size_t>(count) * 4)
        _vertices.resize(first + static_cast<size_t>(count) * 4);
    return &_vertices[first];
}

void SdlRenderer::commitQuads(int count) {
    SDL_Vertex* const first = &_vertices[static_cast<size_t>(_pendingQuads) * 4];
    SDL_Vertex* kept = first;
    for (int q = 0; q < count; ++q) {
        SDL_Vertex* quad = first + q * 4;
        bool ok = true;
        if (_pendingTexture)
            for (int i = 0; i < 4; ++i)
                ok = acceptTexCoord(quad[i].tex_coord.x) && acceptTexCoord(quad[i].tex_coord.y) && ok;
        if (!ok) continue;
        if (kept != quad) std::copy(quad, quad + 4, kept);
        kept += 4;
    }
    const int added = static_cast<int>((kept - first) / 4);
    if (_batching) {
        _pendingQuads += added;
        return;
    }
    for (int q = 0; q < added; ++q) send(_pendingQuads + q, 1);
}

void SdlRenderer::flush() {
    if (_pendingQuads <= 0) return;
    const int quads = _pendingQuads;
    // Only the count is reset. The vertices, texture and blend mode stay as they are, because
    // send() still reads them.
    _pendingQuads = 0;
    send(0, quads);
}

void SdlRenderer::send(int firstQuad, int quads) {
    const size_t indexCount = static_cast<size_t>(quads) * 6;
    for (size_t q = _indices.size() / 6; _indices.size() < indexCount; ++q) {
        const int v = static_cast<int>(q * 4);
        _indices.insert(_indices.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
    // Uploads and the renderer blend by default; a batch of another mode sets it for its call only.
    const SDL_BlendMode mode = _pendingBlend == BlendMode::ADDITIVE  ? SDL_BLENDMODE_ADD
                               : _pendingBlend == BlendMode::REPLACE ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND;
    if (mode != SDL_BLENDMODE_BLEND) {
        if (_pendingTexture)
            SDL_SetTextureBlendMode(_pendingTexture, mode);
        else
            SDL_SetRenderDrawBlendMode(_renderer, mode);
    }
    SDL_RenderGeometry(_renderer, _pendingTexture, &_vertices[static_cast<size_t>(firstQuad) * 4], quads * 4,
                       _indices.data(), quads * 6);
    if (mode != SDL_BLENDMODE_BLEND) {
        if (_pendingTexture)
            SDL_SetTextureBlendMode(_pendingTexture, SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    _quadsDrawn += static_cast<unsigned>(quads);
    ++_geometryCalls;
}

void SdlRenderer::drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    if (color.a == 0) return;
    SDL_Vertex* v = reserveQuads(nullptr, color.a == 255 ? BlendMode::REPLACE : BlendMode::ALPHA, 1);
    if (!v) return;
    float p[8];
    mapCorners(toWorld, size, p);
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i * 2], p[i * 2 + 1]}, toSdl(color), {0, 0}};
    commitQuads(1);
}

void SdlRenderer::drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect& source,
                              const Color4B& color, bool flipX, bool flipY) {
    if (color.a == 0) return;
    SDL_Texture* upload = textureFor(texture);
    if (!upload) return;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    float u0 = source.origin.x / tw, u1 = (source.origin.x + source.size.width) / tw;
    float vTop = source.origin.y / th, vBottom = (source.origin.y + source.size.height) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    float p[8];
    mapCorners(toWorld, size, p);
    // p: left bottom, right bottom, left top, right top. Only a picture larger than the output is cut (see
    // clipScaledSpan): a smaller one costs SDL little, and uncut its pixels are exactly SDL's.
    if (toWorld.b == 0 && toWorld.c == 0 &&
        std::fabs((p[2] - p[0]) * (p[5] - p[1])) > static_cast<float>(_outputW) * static_cast<float>(_outputH)) {
        float left = p[0], right = p[2], bottom = p[1], top = p[5];
        if (!clipScaledSpan(left, right, u0, u1, tw, static_cast<float>(_outputW)) ||
            !clipScaledSpan(bottom, top, vBottom, vTop, th, static_cast<float>(_outputH)))
            return;
        p[0] = p[4] = left;
        p[2] = p[6] = right;
        p[1] = p[3] = bottom;
        p[5] = p[7] = top;
    }
    const bool covers = color.a == 255 && texture->isOpaqueIn(source);
    SDL_Vertex* v = reserveQuads(upload, covers ? BlendMode::REPLACE : BlendMode::ALPHA, 1);
    if (!v) return;
    const SDL_Color c = toSdl(color);
    v[0] = SDL_Vertex{{p[0], p[1]}, c, {u0, vBottom}};
    v[1] = SDL_Vertex{{p[2], p[3]}, c, {u1, vBottom}};
    v[2] = SDL_Vertex{{p[4], p[5]}, c, {u0, vTop}};
    v[3] = SDL_Vertex{{p[6], p[7]}, c, {u1, vTop}};
    commitQuads(1);
}

// `vertices` must hold four entries per quad, in the corner order of mapCorners(). Their positions
// get no transform here, so they have to be in world space already.
void SdlRenderer::drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) {
    if (quadCount <= 0) return;
    SDL_Texture* upload = textureFor(texture);
    if (!upload) return;
    SDL_Vertex* out = reserveQuads(upload, blend, quadCount);
    if (!out) return;
    for (int i = 0; i < quadCount * 4; ++i) {
        const QuadVertex& q = vertices[i];
        SDL_Vertex& v = out[i];
        toPixel(q.position, v.position.x, v.position.y);
        v.color = toSdl(q.color);
        v.tex_coord = SDL_FPoint{q.u, q.v};
    }
    commitQuads(quadCount);
}

void SdlRenderer::drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) {
    const Color4B magenta(255, 0, 255, 255);
    // A frame two points wide, drawn as four bars in the node's space so it turns with the node.
    const float w = size.width, h = size.height, t = std::min(2.0f, std::min(w, h) / 2);
    drawRect(toWorld, Size(w, t), magenta);
    drawRect(toWorld.translated(0, h - t), Size(w, t), magenta);
    drawRect(toWorld.translated(0, t), Size(t, std::max(0.0f, h - 2 * t)), magenta);
    drawRect(toWorld.translated(w - t, t), Size(t, std::max(0.0f, h - 2 * t)), magenta);
    if (_placeholderFontPath.empty() || name.empty()) return;
    flush(); // the name goes on top of the frame
    if (!_placeholderFont) {
        if (!TTF_WasInit() && TTF_Init() != 0) return;
        _placeholderFont = TTF_OpenFont(_placeholderFontPath.c_str(), 12);
        if (!_placeholderFont) {
            _placeholderFontPath.clear();
            return;
        }
    }
    // The name's last part is what tells which picture is missing.
    std::string shown = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    SDL_Surface* text = TTF_RenderUTF8_Blended(_placeholderFont, shown.c_str(), SDL_Color{255, 0, 255, 255});
    if (!text) return;
    SDL_Texture* upload = SDL_CreateTextureFromSurface(_renderer, text);
    if (upload) {
        float cx = 0, cy = 0;
        toPixel(toWorld.apply(Vec2(w / 2, h / 2)), cx, cy);
        SDL_FRect dst{cx - text->w / 2.0f, cy - text->h / 2.0f, static_cast<float>(text->w),
                      static_cast<float>(text->h)};
        SDL_RenderCopyF(_renderer, upload, nullptr, &dst);
        SDL_DestroyTexture(upload);
    }
    SDL_FreeSurface(text);
}

// Each clip is cut down to the one below it, so a child cannot draw outside its parent's clip.
// Clips are upright pixel rectangles. The origin is the lower left corner, which in pixels with y
// down gives the left and bottom edges.
void SdlRenderer::pushClip(const Rect& worldRect) {
    flush(); // what waits was drawn under the old clip
    float left = 0, right = 0, top = 0, bottom = 0;
    toPixel(worldRect.origin, left, bottom);
    toPixel(Vec2(worldRect.origin.x + worldRect.size.width, worldRect.origin.y + worldRect.size.height), right, top);
    PixelRect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), 0, 0};
    // The edges are rounded, not the width, so that clips sharing an edge meet without a gap.
    // Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
    r.w = static_cast<int>(std::lround(right)) - r.x;
    r.h = static_cast<int>(std::lround(bottom)) - r.y;
    if (!_clips.empty()) {
        const PixelRect& o = _clips.back();
        const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // Spans 0 to 100 and 60 to 160 leave 60 to 100. Spans that do not meet give a negative
        // size, which becomes 0 below; the empty clip is still pushed so that its popClip() has
        // something to remove.
        r = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    r.w = std::max(0, r.w);
    r.h = std::max(0, r.h);
    _clips.push_back(r);
    applyClip();
}

// Pops must match pushes: under SHOW_ALL the lowest entry is the one beginFrame() pushed to keep
// the bars clear, and one pop too many would remove it.
void SdlRenderer::popClip() {
    flush();
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const PixelRect& r = _clips.back();
    if (r.w <= 0 || r.h <= 0) return; // reserveQuads() drops drawing while the clip is empty
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(_renderer, &rect);
}

} // namespace engine
