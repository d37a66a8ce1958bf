/*
 * Compares batched drawing with drawing one quad per call. drawBothWays() renders the same moment
 * in both modes and keeps pixels and call counts, and samePixels() turns the pair into a test
 * result that names the first difference. The frame must be drawn and copied in one mode before
 * the other starts, because both use the same view and renderer.
 */
#pragma once

#include "engine/engine.h"
#include "engine/platform/OffscreenView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The director's current frame drawn twice onto the offscreen view without stepping time: once batched, once
// one geometry call per quad (the reference path). Pixels are the view's whole frame.
struct BothWays {
    std::vector<uint8_t> batched, reference;
    unsigned batchedCalls = 0, referenceCalls = 0, quads = 0;
};

inline BothWays drawBothWays(engine::OffscreenView* view) {
    engine::SdlRenderer* renderer = view->getSdlRenderer();
    engine::Director* director = engine::Director::getInstance();
    BothWays out;
    renderer->setBatching(false);
    director->drawScene(*renderer);
    out.reference = view->copyFramePixels();
    out.referenceCalls = renderer->getGeometryCalls();
    out.quads = renderer->getQuadsDrawn();
    // Batching stays switched on when the function returns.
    renderer->setBatching(true);
    director->drawScene(*renderer);
    out.batched = view->copyFramePixels();
    out.batchedCalls = renderer->getGeometryCalls();
    return out;
}

// Identical frames, or the first pixel that differs and how many do.
inline ::testing::AssertionResult samePixels(const BothWays& frame, int width) {
    // The loop below indexes both buffers by the size of one, so the sizes must match first.
    if (frame.batched.size() != frame.reference.size()) return ::testing::AssertionFailure() << "frame sizes differ";
    size_t differing = 0, first = 0;
    // Steps one four-byte pixel at a time. The counter is reached just for pixels that differ, so
    // `first` is set once.
    for (size_t i = 0; i < frame.batched.size(); i += 4)
        if (!std::equal(&frame.batched[i], &frame.batched[i] + 4, &frame.reference[i]) && differing++ == 0) first = i;
    if (differing == 0) return ::testing::AssertionSuccess();
    // With a width of 540, byte offset 4340 is pixel 1085, reported as (5, 2).
    const size_t pixel = first / 4;
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << pixel % width << ", "
                                         << pixel / width << "): batched (" << int(frame.batched[first]) << ", "
                                         << int(frame.batched[first + 1]) << ", " << int(frame.batched[first + 2])
                                         << ", " << int(frame.batched[first + 3]) << "), one call a quad ("
                                         << int(frame.reference[first]) << ", " << int(frame.reference[first + 1])
                                         << ", " << int(frame.reference[first + 2]) << ", "
                                         << int(frame.reference[first + 3]) << ")";
}
