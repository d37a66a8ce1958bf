/*
 * Puts a byte vector under a reference count, so several holders can share one buffer without
 * copying it.
 */
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// An owned block of bytes (a whole file, a received frame).
class Data : public Ref {
public:
    static Data* create();
    static Data* create(const uint8_t* bytes, size_t size);

    // data() of an empty vector may be non-null, so the check makes null the one answer for no
    // bytes. The pointer lasts until the vector is reallocated.
    const uint8_t* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    uint8_t* getBytes() { return _bytes.empty() ? nullptr : _bytes.data(); }
    size_t getSize() const { return _bytes.size(); }
    bool isNull() const { return _bytes.empty(); }

    void copy(const uint8_t* bytes, size_t size);
    void clear() { _bytes.clear(); }
    std::vector<uint8_t>& storage() { return _bytes; }
    const std::vector<uint8_t>& storage() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};

} // namespace engine
