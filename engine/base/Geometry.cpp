/*
 * Supplies the shared geometry constants and the rectangle and transform operations that are not
 * inline. The translated, rotated and scaled variants build a small transform and multiply it on
 * the right, so the new step acts on a point before the existing ones do.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

// An empty rectangle still counts as a point: ZERO joined with (10, 10, 5, 5) gives (0, 0, 15,
// 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::apply(const Rect& r) const {
    // The four corners as apply(Vec2) makes them, each product once; min and max in the same order as ever.
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    const float ax0 = a * x0, ax1 = a * x1, cy0 = c * y0, cy1 = c * y1;
    const float bx0 = b * x0, bx1 = b * x1, dy0 = d * y0, dy1 = d * y1;
    const float px[4] = {ax0 + cy0 + tx, ax1 + cy0 + tx, ax0 + cy1 + tx, ax1 + cy1 + tx};
    const float py[4] = {bx0 + dy0 + ty, bx1 + dy0 + ty, bx0 + dy1 + ty, bx1 + dy1 + ty};
    // All four corners are compared because a transform can swap edges: a = -1 sends x from 0..10
    // to 0..-10, and minX must then be -10.
    const float minX = std::min(std::min(std::min(px[0], px[1]), px[2]), px[3]);
    const float maxX = std::max(std::max(std::max(px[0], px[1]), px[2]), px[3]);
    const float minY = std::min(std::min(std::min(py[0], py[1]), py[2]), py[3]);
    const float maxY = std::max(std::max(std::max(py[0], py[1]), py[2]), py[3]);
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; callers get the
    // identity instead of a division by zero.
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone after the linear part: for scale 2 and tx = 10, det is 4 and this gives
    // -20 / 4 = -5, matching x = x' / 2 - 5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

AffineTransform AffineTransform::translated(float x, float y) const {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return *this * t;
}

AffineTransform AffineTransform::rotated(float radians) const {
    AffineTransform t;
    float s = std::sin(radians), co = std::cos(radians);
    // A positive angle turns counter-clockwise with y upwards: a quarter turn takes (1, 0) to
    // about (0, 1).
    t.a = co;
    t.b = s;
    t.c = -s;
    t.d = co;
    return *this * t;
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    // Translating the identity by (10, 0) and then calling scaled(2, 2) sends (1, 0) to (12, 0),
    // not (22, 0).
    return *this * t;
}

} // namespace engine
