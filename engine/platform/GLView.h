#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Redraw.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Renderer;

// How the design area maps to the view's pixels. EXACT_FIT stretches it over the whole view.
enum class ResolutionPolicy { EXACT_FIT, SHOW_ALL };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// Where frames go and where input comes from: a desktop window, an offscreen surface, or nothing at all.
class GLView : public Ref {
public:
    // What the app asks of the graphics context before any view exists.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Makes the platform's view. A program installs the factory for its platform (a window, offscreen
    // drawing); without one the view is headless.
    using Factory = std::function<GLView*(const std::string& title, const Rect& rect)>;
    static void setFactory(Factory factory);
    static GLView* createWithRect(const std::string& title, const Rect& rect);

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    virtual void setFrameSize(float width, float height) {
        _frameSize = Size(width, height);
        requestRedraw();
    }
    Size getFrameSize() const { return _frameSize; }
    // A point in the view's pixels (origin top left) to design points (origin bottom left).
    Vec2 convertFromFrame(const Vec2& pixel) const;
    // The other way: a design point to the view's pixels.
    Vec2 convertToFrame(const Vec2& designPoint) const;

    // How many of the output's pixels one design point covers (the larger axis when stretched): what text
    // is rasterised at so that it is sharp. 1 without a design size.
    virtual float getPixelsPerPoint() const;

    const std::string& getViewName() const { return _name; }

    // Null when frames are not drawn.
    virtual Renderer* getRenderer() = 0;
    // Pulls the platform's pending input into the director's queue, and app events into the app's hooks.
    virtual void pollEvents() {}
    // Blocks until an event is waiting or `seconds` have passed (a view without events returns at once);
    // the event stays queued for pollEvents. A realtime loop calls it when frames would draw nothing.
    virtual void waitForEvents(double seconds) { (void)seconds; }
    // Shows the frame just drawn.
    virtual void present() {}
    // Writes the frame just drawn (before it is shown) as a PNG file. False when this view has no pixels
    // (the recording view) or the file cannot be written.
    virtual bool saveFrame(const std::string& path) {
        (void)path;
        return false;
    }
    // Asks for the next frame drawn to be saved; `done` hears whether it was. The director completes the
    // requests after drawing each frame.
    void requestCapture(const std::string& path, std::function<void(bool saved)> done) {
        _captures.emplace_back(path, std::move(done));
    }
    void completeCaptures() {
        auto captures = std::move(_captures);
        _captures.clear();
        for (auto& [path, done] : captures) {
            bool saved = saveFrame(path);
            if (done) done(saved);
        }
    }
    bool hasPendingCaptures() const { return !_captures.empty(); }
    // Whether a frame is drawn only when a capture asks for it. A scripted run nobody watches draws just the
    // frames it saves: its game runs the same, without paying for pictures no one sees.
    void setDrawOnlyForCaptures(bool value) { _drawOnlyForCaptures = value; }
    bool isDrawOnlyForCaptures() const { return _drawOnlyForCaptures; }
    // Whether the main loop paces itself by the wall clock (a window) or runs frames back to back.
    virtual bool isRealtime() const = 0;
    virtual bool windowShouldClose() const { return false; }
    // A view that can fill the screen takes the full-screen key (KeyCode::F11) from the director.
    virtual bool canGoFullScreen() const { return false; }
    // Into full screen or back; false when the platform refused.
    virtual bool toggleFullScreen() { return false; }
    virtual void end() {}

protected:
    GLView(const std::string& name, const Size& frameSize) : _name(name), _frameSize(frameSize) {}

    std::string _name;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    bool _drawOnlyForCaptures = false;
    std::vector<std::pair<std::string, std::function<void(bool)>>> _captures;
};

} // namespace engine
