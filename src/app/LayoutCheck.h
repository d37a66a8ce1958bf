#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

// What a script's `expect layout ok` holds the running scene to (ScriptValues): everything a player is shown
// can be read and reached. The screens are the scene's own children (the page layer, each popup, the tutorial's
// board, the toast, the host's overlays); a node is shown when it is visible up to the scene, not faded out
// and not shrunk to nothing, and a list or page view (or a clipping node) cuts away what lies outside it. The
// topmost screen that keeps the touches (an open popup, the tutorial's board, an overlay) and those over it are
// checked; what lies dimmed under it is checked when it is on top itself. A label wholly off the screen is
// not shown.
// A fault is
//   - a shown label whose box runs outside the screen, or outside the panel it sits on (the picture of the
//     nearest sprite above it, or the face of the button it captions), by more than a point;
//   - two shown labels of one screen whose boxes overlap by more than two points each way;
//   - a shown sprite that draws the stand-in of a missing picture;
//   - a shown button of that topmost screen (else of the page) whose middle lies off the screen, or under
//     another button drawn over it.
// A label marked with LayoutMarks (a ticker, a count on a badge) is held only to what its mark leaves.
// Each fault is one line naming the screen, the node and where it is.
namespace LayoutCheck {

std::vector<std::string> faults(engine::Scene* scene);

} // namespace LayoutCheck
