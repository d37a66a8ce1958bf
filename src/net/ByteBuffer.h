#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Builds one outgoing race payload. Every value goes in as the bytes it has in memory (little-endian on
// every machine we run on), without padding. The storage grows in steps of 200 bytes.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    virtual ~ByteBuffer() { std::free(storage); }

    ByteBuffer& operator<<(unsigned long long value) { return append(&value, sizeof value); }
    ByteBuffer& operator<<(unsigned int value) { return append(&value, sizeof value); }
    ByteBuffer& operator<<(float value) { return append(&value, sizeof value); }
    ByteBuffer& operator<<(short value) { return append(&value, sizeof value); }

    // Reallocates the storage to exactly `size` bytes.
    void reserve(int size) {
        if (size < writeLength) size = writeLength;
        void* grown = std::realloc(storage, size > 0 ? static_cast<size_t>(size) : 1);
        if (!grown) std::abort();
        storage = static_cast<char*>(grown);
        capacity = size;
    }

    char* contents() { return storage; }
    const char* contents() const { return storage; }
    int size() const { return writeLength; }
    int getCapacity() const { return capacity; }
    int getReadPosition() const { return readPosition; }

protected:
    ByteBuffer& append(const void* bytes, int count) {
        if (capacity < writeLength + count) reserve(capacity + 200);
        // One step of 200 covers every value this protocol appends; a larger block takes what it needs.
        if (capacity < writeLength + count) reserve(writeLength + count);
        std::memcpy(storage + writeLength, bytes, static_cast<size_t>(count));
        writeLength += count;
        return *this;
    }

    char* storage = nullptr;
    int readPosition = 0;
    int writeLength = 0;
    int capacity = 0;
};

// A payload under construction. The opcode field stays 0: the opcode travels beside the payload when the
// frame is sent. 4096 bytes are reserved up front, more than any payload of the protocol needs.
class WorldPacket : public ByteBuffer {
public:
    WorldPacket() { reserve(4096); }

    // An int32 byte count, then the bytes (none for an empty text).
    void AppendPacketString(const std::string& text) {
        const unsigned int count = static_cast<unsigned int>(text.size());
        *this << count;
        if (count == 0) return;
        if (writeLength + static_cast<int>(count) > capacity)
            reserve((writeLength + static_cast<int>(count)) / 200 * 200 + 200);
        append(text.data(), static_cast<int>(count));
    }

    short getOpcode() const { return opcode; }

private:
    short opcode = 0;
};

// Copies sizeof(T) bytes of a received frame at *position into *value and moves the position on. It does
// not know the frame's length: PacketReader (RaceMessages.h) checks the bounds before it calls this.
template <class T> void memcpyExtend(int* position, T* value, const char* bytes) {
    std::memcpy(value, bytes + *position, sizeof(T));
    *position += static_cast<int>(sizeof(T));
}
