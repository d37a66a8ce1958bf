#pragma once

// What a screenshot test holds a drawn frame to: whether a sprite's picture is what shows where the sprite
// stands (drawn, in its place, not covered), by comparing the view's pixels with the picture's own at points
// inside the picture where it is opaque and even (so filtering at a scale does not change the colour).
#include "engine/io/Image.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace shots {

inline int difference(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Points of the picture (from its lower left, in pixels) where it is opaque and its 3 × 3 neighbourhood is
// within a few levels of it, on a grid; with their colours.
struct Sample {
    engine::Vec2 point;
    engine::Color4B colour;
};
// `radius` 0 takes every opaque point (for thin drawings shown at their own size).
inline std::vector<Sample> evenPoints(const std::string& file, int grid = 24, int radius = 1) {
    engine::Image image;
    std::vector<Sample> out;
    if (!image.initWithImageFile(file) || !image.hasAlpha()) return out;
    const int w = image.getWidth(), h = image.getHeight();
    auto at = [&](int x, int y) {
        const uint8_t* p = image.getData() + (static_cast<size_t>(y) * w + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    };
    // A grid first; a small drawing on a large canvas (an item on the figure's) gets every pixel looked at.
    for (int pass = 0; pass < 2 && out.size() < 4; ++pass) {
        out.clear();
        const int across = pass == 0 ? grid : w, down = pass == 0 ? grid : h;
        for (int gy = 1; gy < down; ++gy)
            for (int gx = 1; gx < across; ++gx) {
                const int x = gx * w / across, y = gy * h / down;
                const engine::Color4B centre = at(x, y);
                if (centre.a < 255 || x < radius || y < radius || x + radius >= w || y + radius >= h) continue;
                bool even = true;
                for (int dy = -radius; dy <= radius && even; ++dy)
                    for (int dx = -radius; dx <= radius && even; ++dx) {
                        const engine::Color4B near = at(x + dx, y + dy);
                        even = near.a == 255 && difference(near, centre) <= 12;
                    }
                if (even) out.push_back({engine::Vec2(x + 0.5f, h - y - 0.5f), centre});
            }
    }
    return out;
}

// The share (0–1) of the sprite's even points at which the view shows the sprite's picture; -1 when the
// picture has no such points. The sprite is taken as drawn in its own colours at full opacity.
inline float shownShare(const engine::OffscreenView* view, const engine::Sprite* sprite, int radius = 1) {
    const std::vector<Sample> samples = evenPoints(sprite->getFileName(), 24, radius);
    if (samples.empty()) return -1;
    engine::Image image;
    image.initWithImageFile(sprite->getFileName());
    const engine::Size content = sprite->getContentSize();
    int shown = 0;
    for (const Sample& s : samples) {
        // Pixels of the picture to points of the sprite, then to the design points of the view.
        const engine::Vec2 local(s.point.x * content.width / static_cast<float>(image.getWidth()),
                                 s.point.y * content.height / static_cast<float>(image.getHeight()));
        const engine::Vec2 world = sprite->convertToWorldSpace(local);
        if (difference(view->getPixelAt(world), s.colour) <= 30) ++shown;
    }
    return static_cast<float>(shown) / static_cast<float>(samples.size());
}

} // namespace shots
