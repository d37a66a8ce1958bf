// Any bytes as what a client sends the race server: cut into frames as a connection does, each frame decoded.
// A stream stops at the first frame the server would close the connection for.
#include "RaceProtocol.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace server::race;
    size_t at = 0;
    while (at < size) {
        const FrameSplit split = splitFrame(data + at, size - at);
        if (split.status != FrameSplit::FRAME) break;
        if (split.bytes < kHeaderBytes || split.bytes > kMaxFrameBytes || split.bytes > size - at) std::abort();
        ClientMessage m;
        if (!decodeClientFrame(data + at, split.bytes, m)) break;
        if (m.roomName.size() > split.bytes) std::abort();
        at += split.bytes;
    }
    return 0;
}
