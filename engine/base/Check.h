#pragma once

// Misuse of the engine is loud. ENGINE_CHECK(condition, what) stands at the top of an engine call, before the
// call has changed anything; a false `condition` means the caller broke the call's rule (a child that has a
// parent already, a listener registered twice, no scene to run). Then one line naming what was wrong goes to
// stderr (once for each place in the code), and the program stops in Debug and sanitizer builds, where the
// tests run; a release build refuses the call instead: the function returns, with the value given after
// `what` if it returns one, and nothing has changed.
//
//     ENGINE_CHECK(child, "Node::addChild: no child");
//     ENGINE_CHECK(action, "Node::runAction: no action", nullptr);
//
// Checks are for the engine's own rules, never for outside data (a missing file, a bad frame), which the engine
// handles as its callers' ordinary business.

namespace engine::check {

#if !defined(NDEBUG) || defined(ENGINE_CHECKS_STOP)
inline constexpr bool kStops = true;
#else
inline constexpr bool kStops = false;
#endif

struct Failure {
    const char* what; // "Node::addChild: the child has a parent already"
    const char* file;
    int line;
};

// Takes every failed check. The default handler writes "engine: WHAT (FILE:LINE)" the first time a place fails
// and stops the program when kStops. A test that wants to see a refusal puts its own handler in; setHandler
// returns the one before, and nullptr brings the default back.
using Handler = void (*)(const Failure& failure);
Handler setHandler(Handler handler);

void failed(const Failure& failure);

} // namespace engine::check

#define ENGINE_CHECK(condition, what, ...)                                                                             \
    do {                                                                                                               \
        if (!(condition)) [[unlikely]] {                                                                               \
            ::engine::check::failed({what, __FILE__, __LINE__});                                                       \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)
