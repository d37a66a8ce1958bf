/*
 * Routes each failed check to the installed handler, or else to a default that reports each place
 * once on stderr and aborts when kStops is set.
 */
#include "engine/base/Check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace engine::check {

namespace {

std::atomic<Handler> g_handler{nullptr};

void writeAndStop(const Failure& failure) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, int>> told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (told.insert({failure.file, failure.line}).second)
            std::fprintf(stderr, "engine: %s (%s:%d)\n", failure.what, failure.file, failure.line);
    }
    if (kStops) std::abort();
}

} // namespace

Handler setHandler(Handler handler) {
    return g_handler.exchange(handler);
}

void failed(const Failure& failure) {
    // Loaded once into a local, so a setHandler(nullptr) on another thread can't make it null
    // between the test and the call.
    if (Handler handler = g_handler.load())
        handler(failure);
    else
        writeAndStop(failure);
}

} // namespace engine::check
