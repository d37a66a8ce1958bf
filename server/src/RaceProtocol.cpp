/*
 * Turns a client's byte stream into decoded messages and the server's messages into frames.
 * Incoming bytes go to splitFrame, which finds where a frame ends, and that whole frame goes to
 * decodeClientFrame, which reads it field by field through a FrameReader. Going out, each frame
 * function starts a FrameWriter, appends the fields and calls finish, which fills in the length
 * and hands the bytes over as a shared, read-only Frame. No state is kept between calls. The order
 * of the reads and writes is the wire layout itself, so both ends must change together.
 */
#include "RaceProtocol.h"

#include <cstring>

namespace server::race {

namespace {

// Reads a frame's fields in order; every read is bounded by the frame, and one that does not fit spoils the
// whole message (`ok` stays false from then on).
class FrameReader {
public:
    FrameReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool ok() const { return _ok; }

    // A read that does not fit gives zero, so callers can read a whole layout and check ok() once
    // at the end.
    template <class T> T read() {
        T v{};
        if (!take(sizeof(T))) return v;
        // take has already moved _pos past the value, hence the step back. Copying avoids an
        // unaligned access, since fields follow each other without padding.
        std::memcpy(&v, _data + _pos - sizeof(T), sizeof(T)); // the wire is little-endian, as is every host we run on
        return v;
    }
    std::string str() {
        const int32_t count = read<int32_t>();
        // A count of zero or less is an empty text and leaves the message valid; it must be caught
        // before the cast to size_t, which would make a negative count huge.
        if (!_ok || count <= 0) return {};
        if (!take(static_cast<size_t>(count))) return {};
        return std::string(reinterpret_cast<const char*>(_data) + _pos - count, static_cast<size_t>(count));
    }

private:
    bool take(size_t n) {
        // _pos never passes _size, so the subtraction cannot wrap, whereas _pos + n could for a
        // large n.
        if (!_ok || _size - _pos < n) return _ok = false;
        _pos += n;
        return true;
    }
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    bool _ok = true;
};

constexpr size_t kPingValues = 36;

} // namespace

FrameSplit splitFrame(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return {};
    int16_t length = 0;
    std::memcpy(&length, data + 2, sizeof length);
    // Checked before waiting for the rest, so a bad length is reported at once. A length above
    // 32767 reads as negative and fails the lower bound.
    if (length < static_cast<int16_t>(kHeaderBytes) || length > static_cast<int16_t>(kMaxFrameBytes))
        return {FrameSplit::MALFORMED, 0};
    // With a length of 16, 10 bytes ask for more, while 20 give a frame of 16 and leave 4 for the
    // next call.
    if (size < static_cast<size_t>(length)) return {};
    return {FrameSplit::FRAME, static_cast<size_t>(length)};
}

bool decodeClientFrame(const uint8_t* frame, size_t size, ClientMessage& out) {
    FrameReader in(frame, size);
    out = ClientMessage{};
    out.opcode = in.read<int16_t>();
    in.read<int16_t>(); // the length, already checked by the split
    if (!in.ok()) return false;
    if (out.opcode == PING) { // a test message without a member: 36 numbers and a text
        // Read only to prove they are there: the shortest PING is 4 + 72 + 4 = 80 bytes.
        for (size_t i = 0; i < kPingValues; ++i) in.read<int16_t>();
        in.str();
        return in.ok();
    }
    // Other opcodes are turned away before the payload is read, so the second switch can leave its
    // default to messages that end after the member number.
    switch (out.opcode) {
    case HEART_BEAT:
    case LOGIN:
    case LOGIN_ROOM_CREATE:
    case LOGIN_ROOM_IN:
    case USER_RUN:
    case CHAT:
    case ROOM_START:
    case BOOSTER:
        break;
    default:
        return false;
    }
    out.memberUID = in.read<int64_t>();
    switch (out.opcode) {
    case LOGIN:
        out.arenaID = in.read<int32_t>();
        break;
    case LOGIN_ROOM_CREATE:
        out.arenaID = in.read<int32_t>();
        out.roomName = in.str();
        break;
    case LOGIN_ROOM_IN:
        out.roomName = in.str();
        break;
    case USER_RUN:
        out.distance = in.read<int32_t>();
        out.speed = in.read<float>();
        out.clientTime = in.read<int64_t>();
        break;
    case CHAT: // two numbers no screen gives a meaning
        in.read<int32_t>();
        in.read<int32_t>();
        break;
    default:
        break;
    }
    return in.ok();
}

FrameWriter::FrameWriter(int16_t opcode) {
    _bytes.reserve(64);
    raw(opcode);
    // Holds the place of the length at bytes 2 and 3 until finish knows it.
    raw(int16_t{0});
}

template <class T> FrameWriter& FrameWriter::raw(T v) {
    const size_t at = _bytes.size();
    _bytes.resize(at + sizeof(T));
    std::memcpy(_bytes.data() + at, &v, sizeof(T));
    return *this;
}

// The named methods fix each field's width; raw alone would take it from the argument's type.
FrameWriter& FrameWriter::i16(int16_t v) {
    return raw(v);
}
FrameWriter& FrameWriter::i32(int32_t v) {
    return raw(v);
}
FrameWriter& FrameWriter::i64(int64_t v) {
    return raw(v);
}
FrameWriter& FrameWriter::f32(float v) {
    return raw(v);
}
FrameWriter& FrameWriter::str(std::string_view v) {
    raw(static_cast<int32_t>(v.size()));
    _bytes.insert(_bytes.end(), v.begin(), v.end());
    return *this;
}

// Moves the bytes out, so a writer makes one frame only.
Frame FrameWriter::finish() {
    const auto length = static_cast<int16_t>(_bytes.size());
    std::memcpy(_bytes.data() + 2, &length, sizeof length);
    return std::make_shared<const std::vector<uint8_t>>(std::move(_bytes));
}

std::string_view cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte dropped; while it continues a character, the cut moves back to
    // that character's start. Three-byte letters cut at 64 bytes keep 21 of them, 63 bytes.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end; // not inside a character
    return text.substr(0, end);
}

namespace {

// Nicknames are at most 12 letters; the cut only keeps eight entries inside one frame whatever a store holds.
constexpr size_t kMaxNameBytes = 64;
constexpr size_t kMaxErrorBytes = 1024;

// Shared by ROOM_IN and USER_IN, so both carry the same layout, at most 8 + 4 + 64 + 28 + 4 = 108
// bytes.
void writePlayer(FrameWriter& w, const PlayerEntry& p) {
    w.i64(p.memberUID).str(cutUtf8(p.nickName, kMaxNameBytes));
    for (int32_t id : p.look) w.i32(id);
    w.i32(p.lineNumber);
}

} // namespace

Frame frameHello() {
    return FrameWriter(HELLO).finish();
}
Frame frameHeartBeat(int64_t serverTime) {
    return FrameWriter(HEART_BEAT).i64(serverTime).finish();
}

Frame frameRoomIn(int64_t serverTime, int64_t readyTime, int32_t ownLine, int64_t trackRecord,
                  const std::vector<PlayerEntry>& others) {
    FrameWriter w(ROOM_IN);
    // The count goes before the entries so the reader knows how many follow. Eight of them make at
    // most 36 + 8 × 108 = 900 bytes.
    w.i64(serverTime).i64(readyTime).i32(ownLine).i64(trackRecord).i32(static_cast<int32_t>(others.size()));
    for (const PlayerEntry& p : others) writePlayer(w, p);
    return w.finish();
}

Frame frameUserIn(const PlayerEntry& player) {
    FrameWriter w(USER_IN);
    writePlayer(w, player);
    return w.finish();
}

Frame frameUserOut(int64_t memberUID) {
    return FrameWriter(USER_OUT).i64(memberUID).finish();
}
Frame frameReady(int64_t startTime) {
    return FrameWriter(READY).i64(startTime).finish();
}
Frame frameStart() {
    return FrameWriter(START).finish();
}
Frame frameFinish(int64_t endTime) {
    return FrameWriter(FINISH).i64(endTime).finish();
}

Frame frameRun(const std::vector<RunEntry>& runners) {
    FrameWriter w(RUN);
    w.i32(static_cast<int32_t>(runners.size()));
    for (const RunEntry& r : runners) w.i64(r.memberUID).i32(r.distance).f32(r.speed).i64(r.targetTime);
    return w.finish();
}

Frame frameBooster(int64_t memberUID) {
    return FrameWriter(BOOSTER_OTHER).i64(memberUID).finish();
}

Frame frameGameOver(int32_t completedQuestID, const std::vector<ResultEntry>& results) {
    FrameWriter w(GAMEOVER);
    // The quest number stands once per frame, so members who completed different quests need
    // frames of their own.
    w.i32(completedQuestID).i32(static_cast<int32_t>(results.size()));
    for (const ResultEntry& r : results)
        w.i64(r.memberUID).i32(r.rank).i64(r.record).i32(r.isTrackRecord).i32(r.rewardGold).i32(r.rewardAddGold);
    return w.finish();
}

Frame frameError(std::string_view message) {
    return FrameWriter(ERROR_MESSAGE).str(cutUtf8(message, kMaxErrorBytes)).finish();
}

} // namespace server::race
