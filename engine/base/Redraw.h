#pragma once

namespace engine {

// Whether the picture may have changed since the last frame was drawn. Everything that changes what a frame
// shows sets it (the tree, a node's look or place, a label, a texture, a running action, a living particle,
// input, a scene switch, the view's size); the director draws a frame only while it is set, or a shot waits,
// and clears it after drawing. A screen at rest then costs no drawing. Main thread only, like the tree.
inline bool g_redrawNeeded = true;

inline void requestRedraw() {
    g_redrawNeeded = true;
}

} // namespace engine
