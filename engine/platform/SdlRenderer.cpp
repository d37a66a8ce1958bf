#include "engine/platform/SdlRenderer.h"

#include "engine/scene/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {
// Serials of the renderers alive. A texture's upload belongs to one renderer; once that renderer is gone
// SDL has freed the upload with it and the texture must not free it again. Main thread only.
std::set<uint64_t>& liveRenderers() {
    static std::set<uint64_t> serials;
    return serials;
}
uint64_t g_nextSerial = 1;

void destroyUpload(void* handle, uint64_t serial) {
    if (liveRenderers().count(serial)) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Size& designSize)
    : _renderer(renderer), _serial(g_nextSerial++), _designSize(designSize) {
    liveRenderers().insert(_serial);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    liveRenderers().erase(_serial);
    if (_placeholderFont) TTF_CloseFont(_placeholderFont);
}

void SdlRenderer::setPlaceholderFont(const std::string& fontPath) {
    _placeholderFontPath = fontPath;
    if (_placeholderFont) TTF_CloseFont(_placeholderFont);
    _placeholderFont = nullptr;
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    SDL_GetRendererOutputSize(_renderer, &_outputW, &_outputH);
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
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
    // Nothing draws into the bars around a letterboxed design area.
    if (_policy == ResolutionPolicy::SHOW_ALL) pushClip(Rect(0, 0, design.width, design.height));
    _quadsDrawn = 0;
}

void SdlRenderer::endFrame() {
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderFlush(_renderer);
}

void SdlRenderer::mapCorners(const AffineTransform& t, const Size& size, float out[8]) const {
    // Bottom left, bottom right, top left, top right, in pixels with y down.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        toPixel(t.apply(corners[i]), out[i * 2], out[i * 2 + 1]);
    }
}

SDL_Texture* SdlRenderer::textureFor(Texture* texture) {
    auto* texture2d = dynamic_cast<Texture2D*>(texture);
    if (!texture2d || !texture2d->getSurface()) return nullptr;
    if (void* handle = texture2d->getBackendHandle(_serial)) return static_cast<SDL_Texture*>(handle);
    SDL_Texture* upload = SDL_CreateTextureFromSurface(_renderer, texture2d->getSurface());
    if (!upload) return nullptr;
    SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
    texture2d->setBackendHandle(_serial, upload, &destroyUpload);
    return upload;
}

void SdlRenderer::submit(SDL_Texture* texture, int quadCount) {
    if (quadCount <= 0) return;
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return; // clipped away
    _indices.resize(static_cast<size_t>(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q) {
        const int v = q * 4;
        int* i = &_indices[static_cast<size_t>(q) * 6];
        i[0] = v;
        i[1] = v + 1;
        i[2] = v + 2;
        i[3] = v + 1;
        i[4] = v + 3;
        i[5] = v + 2;
    }
    SDL_RenderGeometry(_renderer, texture, _vertices.data(), quadCount * 4, _indices.data(), quadCount * 6);
    _quadsDrawn += static_cast<unsigned>(quadCount);
}

void SdlRenderer::drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    if (color.a == 0) return;
    float p[8];
    mapCorners(toWorld, size, p);
    _vertices.resize(4);
    for (int i = 0; i < 4; ++i) _vertices[i] = SDL_Vertex{{p[i * 2], p[i * 2 + 1]}, toSdl(color), {0, 0}};
    submit(nullptr, 1);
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
    const SDL_Color c = toSdl(color);
    _vertices.resize(4);
    _vertices[0] = SDL_Vertex{{p[0], p[1]}, c, {u0, vBottom}};
    _vertices[1] = SDL_Vertex{{p[2], p[3]}, c, {u1, vBottom}};
    _vertices[2] = SDL_Vertex{{p[4], p[5]}, c, {u0, vTop}};
    _vertices[3] = SDL_Vertex{{p[6], p[7]}, c, {u1, vTop}};
    submit(upload, 1);
}

void SdlRenderer::drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) {
    if (quadCount <= 0) return;
    SDL_Texture* upload = textureFor(texture);
    if (!upload) return;
    _vertices.resize(static_cast<size_t>(quadCount) * 4);
    for (int i = 0; i < quadCount * 4; ++i) {
        const QuadVertex& q = vertices[i];
        SDL_Vertex& v = _vertices[static_cast<size_t>(i)];
        toPixel(q.position, v.position.x, v.position.y);
        v.color = toSdl(q.color);
        v.tex_coord = SDL_FPoint{q.u, q.v};
    }
    SDL_SetTextureBlendMode(upload, blend == BlendMode::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    submit(upload, quadCount);
    SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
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
        SDL_FRect dst{cx - text->w / 2.0f, cy - text->h / 2.0f, static_cast<float>(text->w), static_cast<float>(text->h)};
        SDL_RenderCopyF(_renderer, upload, nullptr, &dst);
        SDL_DestroyTexture(upload);
    }
    SDL_FreeSurface(text);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    float left = 0, right = 0, top = 0, bottom = 0;
    toPixel(worldRect.origin, left, bottom);
    toPixel(Vec2(worldRect.origin.x + worldRect.size.width, worldRect.origin.y + worldRect.size.height), right, top);
    PixelRect r{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), 0, 0};
    r.w = static_cast<int>(std::lround(right)) - r.x;
    r.h = static_cast<int>(std::lround(bottom)) - r.y;
    if (!_clips.empty()) {
        const PixelRect& o = _clips.back();
        const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    r.w = std::max(0, r.w);
    r.h = std::max(0, r.h);
    _clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const PixelRect& r = _clips.back();
    if (r.w <= 0 || r.h <= 0) return; // submit() skips drawing while the clip is empty
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(_renderer, &rect);
}

} // namespace engine
