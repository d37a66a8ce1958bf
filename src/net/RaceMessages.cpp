/*
 * Decodes the payloads of received race frames into message structs and reads single frames off a
 * connection. Each decoder builds a PacketReader that stands just behind the header and reads the
 * fields in wire order, so the order of the reads is the layout itself. List messages check their
 * entry count against the bytes left before any storage is sized by it. Bytes behind the last
 * field are not looked at, so a longer payload still decodes.
 */
#include "net/RaceMessages.h"

#include "net/ByteBuffer.h"

#include <cstring>

namespace race {

namespace {

// The smallest number of bytes each kind of entry takes (a player entry with an empty nickname).
constexpr int kPlayerEntryMin = 8 + 4 + 8 * 4;
constexpr int kRunEntrySize = 8 + 4 + 4 + 8;
constexpr int kResultEntrySize = 8 + 4 + 8 + 4 + 4 + 4;

// A count read from the wire that the rest of the frame can hold, or -1.
int boundedCount(PacketReader& reader, int minEntrySize) {
    const int32_t count = reader.readInt32();
    // The division avoids the overflow that count * minEntrySize could have. With 48 bytes left
    // and run entries of 24 bytes, 48 / 24 lets a count of 2 pass and turns 3 into -1. ok() is
    // asked first because a failed read also yields 0, which would pass for an empty list.
    if (!reader.ok() || count < 0 || count > reader.remaining() / minEntrySize) return -1;
    return count;
}

PlayerEntry readPlayer(PacketReader& reader) {
    PlayerEntry entry;
    entry.memberUID = reader.readInt64();
    entry.nickName = reader.readString();
    entry.skinID = reader.readInt32();
    entry.shirtsID = reader.readInt32();
    entry.pantsID = reader.readInt32();
    entry.hairID = reader.readInt32();
    entry.faceID = reader.readInt32();
    entry.headID = reader.readInt32();
    entry.decoID = reader.readInt32();
    entry.lineNumber = reader.readInt32();
    return entry;
}

// A decoded message reaches the caller only when every read of it fitted in the frame.
template <class T> bool deliver(const PacketReader& reader, T& value, T& out) {
    if (!reader.ok()) return false;
    out = std::move(value);
    return true;
}

// The payload starts after the header.
PacketReader payloadReader(const char* frame, int length) {
    PacketReader reader(frame, length);
    reader.skip(kHeaderSize);
    return reader;
}

} // namespace

bool PacketReader::take(int count) {
    // Comparing with length - position, which stays at zero or above, cannot overflow as position
    // + count could. Nothing moves here: the caller advances the position after a true.
    if (failed || count < 0 || count > length - position) {
        failed = true;
        return false;
    }
    return true;
}

template <class T> T PacketReader::read() {
    // Stays 0 when the bytes do not fit. The bytewise copy also allows for fields at odd offsets,
    // as they occur behind a nickname of odd length.
    T value = 0;
    if (take(sizeof value)) memcpyExtend(&position, &value, bytes);
    return value;
}

int16_t PacketReader::readInt16() {
    return read<int16_t>();
}
int32_t PacketReader::readInt32() {
    return read<int32_t>();
}
int64_t PacketReader::readInt64() {
    return read<int64_t>();
}
float PacketReader::readFloat() {
    return read<float>();
}

std::string PacketReader::readString() {
    const int32_t count = readInt32();
    // A count of zero or less gives an empty text and leaves the reader ok; one beyond the frame
    // fails it.
    if (count <= 0 || !take(count)) return {};
    std::string text(bytes + position, static_cast<size_t>(count));
    position += count;
    return text;
}

void PacketReader::skip(int count) {
    if (take(count)) position += count;
}

bool decodeInt64(const char* frame, int length, int64_t& out) {
    PacketReader reader = payloadReader(frame, length);
    int64_t value = reader.readInt64();
    return deliver(reader, value, out);
}

bool decodeTest(const char* frame, int length) {
    PacketReader reader = payloadReader(frame, length);
    reader.readInt16();
    reader.readInt16();
    reader.readInt32();
    reader.readInt32();
    reader.skip(4);
    reader.skip(4);
    reader.readInt64();
    reader.readInt64();
    return reader.ok();
}

bool decodeGameOver(const char* frame, int length, GameOver& out) {
    PacketReader reader = payloadReader(frame, length);
    GameOver message;
    message.completedQuestID = reader.readInt32();
    const int count = boundedCount(reader, kResultEntrySize);
    if (count < 0) return false;
    // Entries here have a fixed size, so the accepted count already guarantees that the loop's
    // reads fit.
    message.results.resize(static_cast<size_t>(count));
    for (ResultEntry& entry : message.results) {
        entry.memberUID = reader.readInt64();
        entry.rank = reader.readInt32();
        entry.record = reader.readInt64();
        entry.isTrackRecord = reader.readInt32();
        entry.rewardGold = reader.readInt32();
        entry.rewardAddGold = reader.readInt32();
    }
    return deliver(reader, message, out);
}

bool decodeRoomIn(const char* frame, int length, RoomIn& out) {
    PacketReader reader = payloadReader(frame, length);
    RoomIn message;
    message.serverTime = reader.readInt64();
    message.readyTime = reader.readInt64();
    message.lineNumber = reader.readInt32();
    message.trackRecord = reader.readInt64();
    const int count = boundedCount(reader, kPlayerEntryMin);
    if (count < 0) return false;
    message.players.reserve(static_cast<size_t>(count));
    // The count was checked against nameless entries of 44 bytes, so nicknames can still overrun
    // the frame. With 90 bytes left a count of 2 passes, yet a first nickname of 10 bytes leaves
    // 36 for the second entry; its last reads fail and the loop ends.
    for (int i = 0; i < count && reader.ok(); ++i) message.players.push_back(readPlayer(reader));
    return deliver(reader, message, out);
}

bool decodeUserIn(const char* frame, int length, PlayerEntry& out) {
    PacketReader reader = payloadReader(frame, length);
    PlayerEntry entry = readPlayer(reader);
    return deliver(reader, entry, out);
}

bool decodeUserRun(const char* frame, int length, std::vector<RunEntry>& out) {
    PacketReader reader = payloadReader(frame, length);
    const int count = boundedCount(reader, kRunEntrySize);
    if (count < 0) return false;
    std::vector<RunEntry> entries(static_cast<size_t>(count));
    for (RunEntry& entry : entries) {
        entry.memberUID = reader.readInt64();
        entry.distance = reader.readInt32();
        entry.runningSpeed = reader.readFloat();
        entry.targetTime = reader.readInt64();
    }
    return deliver(reader, entries, out);
}

bool decodeError(const char* frame, int length, std::string& out) {
    PacketReader reader = payloadReader(frame, length);
    std::string text = reader.readString();
    return deliver(reader, text, out);
}

FrameResult receiveFrame(const std::function<int(char*, int)>& readExactly, char* frameBuffer, char* bodyBuffer,
                         short& opcode, short& length) {
    if (readExactly(frameBuffer, kHeaderSize) <= 0) return FrameResult::Close;
    std::memcpy(&opcode, frameBuffer, 2);
    std::memcpy(&length, frameBuffer + 2, 2);
    // A length above the buffers would overrun them: such a peer is not speaking this protocol.
    if (length <= 0 || length > kMaxFrame) return FrameResult::Close;
    if (length < kHeaderSize) return FrameResult::Dropped;
    // A frame of 4 bytes has no body, and asking for 0 bytes could return 0, which counts as a
    // failed read.
    if (length > kHeaderSize) {
        if (readExactly(bodyBuffer, length - kHeaderSize) <= 0) return FrameResult::Close;
        std::memcpy(frameBuffer + kHeaderSize, bodyBuffer, static_cast<size_t>(length - kHeaderSize));
    }
    return FrameResult::Frame;
}

} // namespace race
