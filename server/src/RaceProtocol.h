#pragma once

// The race connection's frames as this server reads and writes them: int16 opcode, int16 length of the whole
// frame (the 4 header bytes included), then the payload; little-endian, no padding, at most 2048 bytes.
// Strings are an int32 byte count and the bytes. Every client payload starts with the sender's int64
// member number.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server::race {

enum Opcode : int16_t {
    // both ways
    HEART_BEAT = 1,
    ERROR_MESSAGE = 4000,
    // client → server
    LOGIN = 1001,
    LOGIN_ROOM_CREATE = 1002,
    LOGIN_ROOM_IN = 1003,
    USER_RUN = 1004,
    CHAT = 1026,
    ROOM_START = 1027,
    BOOSTER = 1028,
    PING = 2000,
    // server → client
    HELLO = 2001,
    READY = 2002,
    START = 2004,
    FINISH = 2008,
    GAMEOVER = 2009,
    ROOM_IN = 2020,
    USER_IN = 2021,
    USER_OUT = 2022,
    RUN = 2023,
    BOOSTER_OTHER = 2028,
};

constexpr size_t kHeaderBytes = 4;
constexpr size_t kMaxFrameBytes = 2048;

// One frame from a client, decoded. Only the fields of its opcode are set.
struct ClientMessage {
    int16_t opcode = 0;
    int64_t memberUID = -1;
    int32_t arenaID = 0;    // LOGIN, LOGIN_ROOM_CREATE
    std::string roomName;   // LOGIN_ROOM_CREATE, LOGIN_ROOM_IN
    int32_t distance = 0;   // USER_RUN: points from the start line
    float speed = 0;        // USER_RUN: points per 1/60 s
    int64_t clientTime = 0; // USER_RUN: the client's estimate of the server time
};

// The front of a byte stream from a client.
struct FrameSplit {
    enum Status { NEED_MORE, FRAME, MALFORMED } status = NEED_MORE;
    size_t bytes = 0; // FRAME: the frame's whole length
};
// A length field under 4 or over 2048 is MALFORMED: the stream cannot be resynchronised after it.
FrameSplit splitFrame(const uint8_t* data, size_t size);

// Decodes one whole frame (as split above). False for an opcode a client does not send or a payload
// shorter than its layout; bytes after the layout are ignored.
bool decodeClientFrame(const uint8_t* frame, size_t size, ClientMessage& out);

// A frame on its way to one or more clients (a broadcast shares one).
using Frame = std::shared_ptr<const std::vector<uint8_t>>;

// Builds one frame; the length field is filled in by `finish`. Payloads that would pass 2048 bytes are
// cut by the builders below before they get here (a name, an error text), never by the writer.
class FrameWriter {
public:
    explicit FrameWriter(int16_t opcode);
    FrameWriter& i16(int16_t v);
    FrameWriter& i32(int32_t v);
    FrameWriter& i64(int64_t v);
    FrameWriter& f32(float v);
    FrameWriter& str(std::string_view v);
    Frame finish();

private:
    template <class T> FrameWriter& raw(T v);
    std::vector<uint8_t> _bytes;
};

// How a runner looks and where it stands: the room and join messages' player entry.
struct PlayerEntry {
    int64_t memberUID = -1;
    std::string nickName;
    int32_t look[7] = {-1, -1, -1, -1, -1, -1, -1}; // skin, shirts, pants, hair, face, head, deco
    int32_t lineNumber = 0;                         // the lane, 1 … 8
};

struct RunEntry {
    int64_t memberUID = -1;
    int32_t distance = 0;
    float speed = 0;
    int64_t targetTime = 0; // when the figure should stand at `distance`
};

struct ResultEntry {
    int64_t memberUID = -1;
    int32_t rank = 0;
    int64_t record = 0; // ms from the start; 0 for a runner who did not finish
    int32_t isTrackRecord = 0, rewardGold = 0, rewardAddGold = 0;
};

Frame frameHello();
Frame frameHeartBeat(int64_t serverTime);
Frame frameRoomIn(int64_t serverTime, int64_t readyTime, int32_t ownLine, int64_t trackRecord,
                  const std::vector<PlayerEntry>& others);
Frame frameUserIn(const PlayerEntry& player);
Frame frameUserOut(int64_t memberUID);
Frame frameReady(int64_t startTime);
Frame frameStart();
Frame frameFinish(int64_t endTime);
Frame frameRun(const std::vector<RunEntry>& runners);
Frame frameBooster(int64_t memberUID);
Frame frameGameOver(int32_t completedQuestID, const std::vector<ResultEntry>& results);
Frame frameError(std::string_view message);

// Cuts UTF-8 text to at most `maxBytes` without splitting a character.
std::string_view cutUtf8(std::string_view text, size_t maxBytes);

} // namespace server::race
