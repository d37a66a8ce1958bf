/*
 * Carries the parsed options into the engine. File locations go to FileUtils at once, while the
 * choice of view is stored in a factory for GLView, so this has to run before the view is created.
 */
#include "engine/platform/DesktopSetup.h"

#include "engine/io/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/OffscreenView.h"
#include "engine/platform/WindowView.h"

namespace engine {

void applyDesktopOptions(const CommandLine::Options& options, const std::string& applicationName,
                         const std::string& defaultResources, const Size& frameSize) {
    FileUtils* files = FileUtils::getInstance();
    files->setApplicationName(applicationName);
    files->setSearchPaths({options.resourcesDir.empty() ? defaultResources : options.resourcesDir});
    // Without the flag FileUtils keeps its own writable path.
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);

    const bool headless = options.headless;
    const Size frame = options.windowSize ? *options.windowSize : frameSize;
    // Captures by value, since the factory can run after the options are gone.
    GLView::setFactory([headless, frame](const std::string& title, const Rect& rect) -> GLView* {
        if (headless) {
            OffscreenView* view = OffscreenView::create(title, frame);
            if (view) view->setDrawOnlyForCaptures(true);
            return view;
        }
        return WindowView::create(title, rect.size);
    });
}

} // namespace engine
