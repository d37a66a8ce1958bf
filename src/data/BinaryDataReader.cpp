/*
 * Decodes little-endian values one after another from a block of bytes held in memory. The bytes
 * come either from a retained Data object, which open() fills from a file, or from a buffer owned
 * by the caller. The typed reads go through take(), which checks the bounds and advances seek.
 * Once a read is refused, later ones return zero values until a new source is set or clear() is
 * called.
 */
#include "data/BinaryDataReader.h"

#include "engine/io/FileUtils.h"

#include <climits>
#include <cstring>

BinaryDataReader::BinaryDataReader(const char* path) {
    open(path);
}

BinaryDataReader::~BinaryDataReader() {
    engine::safeRelease(data);
}

void BinaryDataReader::setData(engine::Data* value) {
    engine::assignRetained(data, value);
    buffer = data ? data->getBytes() : nullptr;
    fileSize = buffer ? data->getSize() : 0;
    seek = 0;
    ok = true;
}

void BinaryDataReader::setFileSize(size_t value) {
    // The cap applies only to data's own bytes; the length of a caller's buffer cannot be checked
    // here.
    if (data && buffer == data->getBytes() && value > data->getSize()) value = data->getSize();
    if (!buffer) value = 0;
    fileSize = value;
    if (seek > fileSize) seek = fileSize;
}

// The size starts at 0, so setFileSize() has to come before the first read. A read in between is
// refused, and setFileSize() does not lift that.
void BinaryDataReader::setBuffer(const uint8_t* value) {
    engine::safeRelease(data);
    buffer = value;
    fileSize = 0;
    seek = 0;
    ok = true;
}

bool BinaryDataReader::open(const char* path) {
    clear();
    if (!path) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(path)) return false;
    auto* loaded = new engine::Data();
    files->getContents(path, loaded->storage());
    setData(loaded);
    // setData() holds its own reference, so the one from new is given up here.
    loaded->release();
    return true;
}

void BinaryDataReader::clear() {
    engine::safeRelease(data);
    buffer = nullptr;
    fileSize = 0;
    seek = 0;
    ok = true;
}

void BinaryDataReader::refuse() {
    seek = fileSize;
    ok = false;
}

const uint8_t* BinaryDataReader::take(size_t size) {
    // Comparing with the bytes left, rather than adding size to seek, avoids overflow for a huge
    // size.
    if (!ok || !buffer || seek > fileSize || size > fileSize - seek) {
        refuse();
        return nullptr;
    }
    const uint8_t* at = buffer + seek;
    seek += size;
    return at;
}

uint64_t BinaryDataReader::readLittleEndian(size_t size) {
    const uint8_t* bytes = take(size);
    if (!bytes) return 0;
    uint64_t value = 0;
    // The first byte is the lowest: 34 12 gives 0x1234.
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

bool BinaryDataReader::readBool() {
    return readLittleEndian(1) != 0;
}

short BinaryDataReader::readShort() {
    // Going through the unsigned type of the same width keeps the sign: FF FF reads as -1.
    return static_cast<short>(static_cast<uint16_t>(readLittleEndian(2)));
}

int BinaryDataReader::readInt() {
    return static_cast<int>(static_cast<uint32_t>(readLittleEndian(4)));
}

long long BinaryDataReader::readLongLong() {
    return static_cast<long long>(readLittleEndian(8));
}

float BinaryDataReader::readFloat() {
    const uint32_t raw = static_cast<uint32_t>(readLittleEndian(4));
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

double BinaryDataReader::readDouble() {
    const uint64_t raw = readLittleEndian(8);
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

std::string BinaryDataReader::readString() {
    const int length = readInt();
    // A refused length also reads as 0, and both cases give an empty text.
    if (!ok || length == 0) return {};
    if (length < 0) {
        refuse();
        return {};
    }
    const uint8_t* bytes = take(static_cast<size_t>(length));
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}
