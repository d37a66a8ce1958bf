// Any bytes as what the race server sends: cut into frames by the connection's frame reader, each frame
// then read by every payload decoder (whatever its opcode says), so each decoder meets every shape.
#include "net/RaceMessages.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t position = 0;
    auto readExactly = [&](char* into, int count) -> int {
        if (count < 0 || static_cast<size_t>(count) > size - position) return -1;
        std::memcpy(into, data + position, static_cast<size_t>(count));
        position += static_cast<size_t>(count);
        return count;
    };
    std::vector<char> frameBuffer(race::kMaxFrame), bodyBuffer(race::kMaxFrame);
    for (;;) {
        short opcode = 0, length = 0;
        const race::FrameResult result =
            race::receiveFrame(readExactly, frameBuffer.data(), bodyBuffer.data(), opcode, length);
        if (result == race::FrameResult::Close) break;
        if (result == race::FrameResult::Dropped) continue;
        // The decoders get a copy of exactly the frame, as the game thread does.
        std::vector<char> frame(frameBuffer.begin(), frameBuffer.begin() + length);
        int64_t value;
        race::decodeInt64(frame.data(), length, value);
        race::decodeTest(frame.data(), length);
        race::GameOver gameOver;
        race::decodeGameOver(frame.data(), length, gameOver);
        race::RoomIn roomIn;
        race::decodeRoomIn(frame.data(), length, roomIn);
        race::PlayerEntry player;
        race::decodeUserIn(frame.data(), length, player);
        std::vector<race::RunEntry> runs;
        race::decodeUserRun(frame.data(), length, runs);
        std::string text;
        race::decodeError(frame.data(), length, text);
    }
    return 0;
}
