/*
 * Keeps the process-wide context attributes and view factory, and maps between a view's pixels and
 * design points. The two conversions undo each other and both flip y, so a change to scale or
 * offsets in one must be made in the other.
 */
#include "engine/platform/GLView.h"

#include "engine/platform/HeadlessView.h"

#include <algorithm>

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
// Built on first use, so a factory can be installed even during static initialisation.
GLView::Factory& factory() {
    static GLView::Factory f;
    return f;
}
} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_contextAttrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return g_contextAttrs;
}

void GLView::setFactory(Factory f) {
    factory() = std::move(f);
}

GLView* GLView::createWithRect(const std::string& title, const Rect& rect) {
    // An installed factory has the last word: a null from it is returned, with no headless view
    // instead.
    if (factory()) return factory()(title, rect);
    return HeadlessView::create(title, rect.size);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    requestRedraw();
}

// A 540x960 frame over a 360x480 design has ratios 1.5 and 2: SHOW_ALL gives 1.5, EXACT_FIT 2.
float GLView::getPixelsPerPoint() const {
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 || _frameSize.height <= 0) return 1;
    const float x = _frameSize.width / _designSize.width, y = _frameSize.height / _designSize.height;
    return _policy == ResolutionPolicy::SHOW_ALL ? std::min(x, y) : std::max(x, y);
}

Vec2 GLView::convertFromFrame(const Vec2& pixel) const {
    Size design = _designSize.width > 0 ? _designSize : _frameSize;
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return pixel;
    if (_policy == ResolutionPolicy::EXACT_FIT)
        return {pixel.x * design.width / _frameSize.width,
                (_frameSize.height - pixel.y) * design.height / _frameSize.height};
    // SHOW_ALL: uniform scale, centred with bars.
    float scale = std::min(_frameSize.width / design.width, _frameSize.height / design.height);
    // An 800x600 frame with a 400x400 design has scale 1.5 and offsets 100 and 0, so pixel (400,
    // 300) becomes (200, 200). A pixel in a bar lands outside the design area, unclamped: x 40
    // becomes -40.
    float offsetX = (_frameSize.width - design.width * scale) / 2;
    float offsetY = (_frameSize.height - design.height * scale) / 2;
    return {(pixel.x - offsetX) / scale, (_frameSize.height - pixel.y - offsetY) / scale};
}

Vec2 GLView::convertToFrame(const Vec2& point) const {
    Size design = _designSize.width > 0 ? _designSize : _frameSize;
    // The design size is the divisor here, so it is the one tested.
    if (design.width <= 0 || design.height <= 0) return point;
    if (_policy == ResolutionPolicy::EXACT_FIT)
        return {point.x * _frameSize.width / design.width,
                _frameSize.height - point.y * _frameSize.height / design.height};
    float scale = std::min(_frameSize.width / design.width, _frameSize.height / design.height);
    float offsetX = (_frameSize.width - design.width * scale) / 2;
    float offsetY = (_frameSize.height - design.height * scale) / 2;
    return {offsetX + point.x * scale, _frameSize.height - offsetY - point.y * scale};
}

} // namespace engine
