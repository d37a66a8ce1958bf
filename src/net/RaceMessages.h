#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The race server's frames: opcode (int16), length of the whole frame (int16, header included), payload.
// Every integer and float is little-endian; a text is an int32 byte count and the bytes.
namespace race {

constexpr int kHeaderSize = 4;
constexpr int kMaxFrame = 2048;

// Opcodes, game to server.
enum : short {
    OP_HEART_BEAT = 1,
    OP_LOGIN = 1001,
    OP_LOGIN_ROOM_CREATE = 1002,
    OP_LOGIN_ROOM_IN = 1003,
    OP_USER_RUN = 1004,
    OP_CHAT = 1026,
    OP_ROOM_START = 1027,
    OP_BOOSTER = 1028,
    OP_PING = 2000,
};

// Opcodes, server to game.
enum : short {
    S2C_HEART_BEAT = 1,
    S2C_TEST = 123,
    S2C_GREETING = 2001,
    S2C_READY = 2002,
    S2C_START = 2004,
    S2C_FINISH = 2008,
    S2C_GAMEOVER = 2009,
    S2C_ROOM_IN = 2020,
    S2C_USER_IN = 2021,
    S2C_USER_OUT = 2022,
    S2C_USER_RUN = 2023,
    S2C_IGNORED = 2026,
    S2C_BOOSTER = 2028,
    BOTH_ERROR = 4000,
};

// Reads the fields of one received frame, never past its length. A read that does not fit fails, and so does
// every read after it: a decoder checks ok() once at the end and drops the whole message when it is false.
class PacketReader {
public:
    PacketReader(const char* frame, int length) : bytes(frame), length(length < 0 ? 0 : length) {}

    int16_t readInt16();
    int32_t readInt32();
    int64_t readInt64();
    float readFloat();
    std::string readString();
    void skip(int count);

    bool ok() const { return !failed; }
    int remaining() const { return failed ? 0 : length - position; }
    int getPosition() const { return position; }

private:
    bool take(int count);
    template <class T> T read();

    const char* bytes;
    int length;
    int position = 0;
    bool failed = false;
};

// A runner as the server describes it in 2020 and 2021.
struct PlayerEntry {
    int64_t memberUID = 0;
    std::string nickName;
    int32_t skinID = 0, shirtsID = 0, pantsID = 0, hairID = 0, faceID = 0, headID = 0, decoID = 0;
    int32_t lineNumber = 0;
};

// One runner's position in 2023.
struct RunEntry {
    int64_t memberUID = 0;
    int32_t distance = 0;
    float runningSpeed = 0;
    int64_t targetTime = 0;
};

// One runner's result in 2009.
struct ResultEntry {
    int64_t memberUID = 0;
    int32_t rank = 0;
    int64_t record = 0;
    int32_t isTrackRecord = 0;
    int32_t rewardGold = 0;
    int32_t rewardAddGold = 0;
};

struct RoomIn {
    int64_t serverTime = 0;
    int64_t readyTime = 0;
    int32_t lineNumber = 0;
    int64_t trackRecord = 0;
    std::vector<PlayerEntry> players;
};

struct GameOver {
    int32_t completedQuestID = 0;
    std::vector<ResultEntry> results;
};

// The decoders take the whole frame (header included) and fill `out` only when the payload holds the full
// layout; a payload cut short, or a count that the frame cannot hold, gives false.
bool decodeInt64(const char* frame, int length, int64_t& out); // 1, 2002, 2008, 2022, 2028
bool decodeTest(const char* frame, int length);                // 123
bool decodeGameOver(const char* frame, int length, GameOver& out);
bool decodeRoomIn(const char* frame, int length, RoomIn& out);
bool decodeUserIn(const char* frame, int length, PlayerEntry& out);
bool decodeUserRun(const char* frame, int length, std::vector<RunEntry>& out);
bool decodeError(const char* frame, int length, std::string& out);

// What reading one frame off the connection came to.
enum class FrameResult {
    Frame,   // `length` bytes of a whole frame are in the frame buffer
    Dropped, // a length field of 1 to 3: the 4 header bytes are consumed, nothing is handed on
    Close,   // the connection ends: the read failed, or the length field is not positive or above 2048
};

// Reads one frame through `readExactly` (which moves exactly the count of bytes asked for into the buffer,
// or returns a negative value). `frameBuffer` and `bodyBuffer` hold kMaxFrame bytes each.
FrameResult receiveFrame(const std::function<int(char*, int)>& readExactly, char* frameBuffer, char* bodyBuffer,
                         short& opcode, short& length);

} // namespace race
