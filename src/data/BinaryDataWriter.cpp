/*
 * Queues typed values in memory and encodes them in one pass when the file is written. Each write
 * call stores a byte size with a Wrapper and adds the size to fileSize; close() sizes a zeroed
 * buffer from fileSize, walks the queue in call order and picks the encoding by the Wrapper's
 * type. open() has to come before the writes, because it empties the queue. No type is recorded in
 * the output, so a reader must ask for the same types in the same order.
 */
#include "data/BinaryDataWriter.h"

#include "engine/io/FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Shifting gives the same byte order on every host: 0x1234 with size 2 becomes 34 12.
void putLittleEndian(uint8_t* out, uint64_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

BinaryDataWriter::BinaryDataWriter(const char* path) {
    open(path);
}

void BinaryDataWriter::open(const char* path) {
    clear();
    // Set after clear(), which empties filePath as well.
    filePath = path ? path : "";
}

void BinaryDataWriter::clear() {
    pending.clear();
    fileSize = 0;
    filePath.clear();
}

void BinaryDataWriter::append(size_t size, Wrapper value) {
    pending.emplace_back(size, std::move(value));
    fileSize += size;
}

void BinaryDataWriter::writeBool(const bool& value) {
    append(1, Wrapper(value));
}

void BinaryDataWriter::writeShort(const short& value) {
    // Widened to int, so only the queued size of 2 tells close() that this was a short.
    append(2, Wrapper(static_cast<int>(value)));
}

void BinaryDataWriter::writeInt(const int& value) {
    append(4, Wrapper(value));
}

void BinaryDataWriter::writeLongLong(const long long& value) {
    append(8, Wrapper(value));
}

void BinaryDataWriter::writeFloat(const float& value) {
    append(4, Wrapper(value));
}

void BinaryDataWriter::writeDouble(const double& value) {
    append(8, Wrapper(value));
}

void BinaryDataWriter::writeString(const std::string& value) {
    // The length field is a signed int; a longer text cannot be stored, so it is stored empty.
    if (value.size() > static_cast<size_t>(INT_MAX)) {
        // A lone zero length is a complete empty text, so the values after it still line up for
        // the reader.
        writeInt(0);
        return;
    }
    writeInt(static_cast<int>(value.size()));
    // "abc" takes 7 bytes in total: 4 for the length and 3 for the text, with no terminator.
    append(value.size(), Wrapper(value));
}

bool BinaryDataWriter::close() {
    std::vector<uint8_t> bytes(fileSize, 0);
    size_t position = 0;
    for (const auto& [size, value] : pending) {
        // fileSize has a public setter; nothing is copied beyond the buffer it sized.
        if (size > bytes.size() - position) break;
        uint8_t* out = bytes.data() + position;
        switch (value.getType()) {
        case Wrapper::Type::INTEGER:
            // The unsigned cast keeps the bit pattern of negative numbers: -2 queued as a short
            // goes out as FE FF.
            putLittleEndian(out, static_cast<uint32_t>(value.asInt()), size == 2 ? 2 : 4);
            break;
        case Wrapper::Type::LONGLONG:
            putLittleEndian(out, static_cast<uint64_t>(value.asLongLong()), 8);
            break;
        case Wrapper::Type::FLOAT: {
            const float real = value.asFloat();
            uint32_t raw;
            // Copies the bits without converting the number: 1.0f is 0x3F800000 and is stored as
            // 00 00 80 3F.
            std::memcpy(&raw, &real, sizeof raw);
            putLittleEndian(out, raw, 4);
            break;
        }
        case Wrapper::Type::DOUBLE: {
            const double real = value.asDouble();
            uint64_t raw;
            std::memcpy(&raw, &real, sizeof raw);
            putLittleEndian(out, raw, 8);
            break;
        }
        case Wrapper::Type::BOOLEAN:
            out[0] = value.asBool() ? 1 : 0;
            break;
        case Wrapper::Type::STRING:
            if (size > 0) {
                const std::string text = value.asString();
                // A fixed-size field: the text is cut to it, and the zeros after it are the file's padding.
                // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                std::memcpy(out, text.data(), std::min(size, text.size()));
            }
            break;
        default:
            break;
        }
        position += size;
    }
    return engine::FileUtils::getInstance()->writeBytesToFile(bytes.data(), bytes.size(), filePath);
}
