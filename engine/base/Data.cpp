/*
 * Builds autoreleased byte blocks, so a caller that keeps one must retain it; copying from null or
 * with size 0 empties the block.
 */
#include "engine/base/Data.h"

namespace engine {

Data* Data::create() {
    auto* data = new Data();
    data->autorelease();
    return data;
}

Data* Data::create(const uint8_t* bytes, size_t size) {
    Data* data = create();
    data->copy(bytes, size);
    return data;
}

void Data::copy(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) {
        _bytes.clear();
        return;
    }
    _bytes.assign(bytes, bytes + size);
}

} // namespace engine
