/*
 * Carries the parsed flags to where they take effect. FileUtils gets its names and folders at
 * once, while the choice of view waits in a factory that GLView runs later. It has to be called
 * before the view is created, or GLView falls back to a headless one.
 */
#include "engine/platform/DesktopSetup.h"

#include "engine/io/FileUtils.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/GLView.h"
#include "engine/platform/OffscreenView.h"
#include "engine/platform/WindowView.h"

namespace engine {

void applyDesktopOptions(const CommandLine::Options& options, const std::string& applicationName,
                         const std::string& defaultResources, const Size& frameSize) {
    FileUtils* files = FileUtils::getInstance();
    files->setApplicationName(applicationName);
    files->setSearchPaths({options.resourcesDir.empty() ? defaultResources : options.resourcesDir});
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);

    const bool headless = options.headless;
    const Size frame = options.windowSize ? *options.windowSize : frameSize;
    WindowView::Options window;
    window.size = options.windowSize;
    window.fullScreen = options.fullScreen;
    window.renderer = options.renderer;
    // Captures copies, since the factory outlives this call and its references; mutable lets it
    // fill in settingsPath, asked for only when a window is made.
    GLView::setFactory([headless, frame, window](const std::string& title, const Rect& rect) mutable -> GLView* {
        if (headless) {
            OffscreenView* view = OffscreenView::create(title, frame);
            if (view) view->setDrawOnlyForCaptures(true);
            return view;
        }
        window.settingsPath = FileUtils::getInstance()->getWritablePath() + DesktopSettings::kFileName;
        return WindowView::create(title, rect.size, window);
    });
}

} // namespace engine
