#pragma once

#include "data/Wrapper.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Builds one file of plain little-endian values, without tags, names or headers: bool 1 byte, short 2, int 4,
// long long 8, float 4, double 8, a text as an int byte length and the bytes, a vector as an int count and the
// elements. Values are collected by the write calls and go to the file in one piece at close().
class BinaryDataWriter final {
public:
    BinaryDataWriter() = default;
    explicit BinaryDataWriter(const char* path);

    virtual size_t getFileSize() const { return fileSize; }
    virtual void setFileSize(size_t value) { fileSize = value; }
    virtual const std::string& getFilePath() const { return filePath; }
    virtual void setFilePath(const std::string& value) { filePath = value; }

    // Drops what was written so far and writes to `path` (a full path) at close().
    void open(const char* path);
    void clear();

    void writeBool(const bool& value);
    void writeShort(const short& value);
    void writeInt(const int& value);
    void writeLongLong(const long long& value);
    void writeFloat(const float& value);
    void writeDouble(const double& value);
    void writeString(const std::string& value);
    void writeString(const char* value) { writeString(std::string(value ? value : "")); }

    // The element count, then each element.
    template <class T> void writeVector(const std::vector<T>* values);

    // Writes the file: a temporary file renamed over the old one, so a failed write leaves the old file as
    // it was. False (and nothing written) when the path cannot be written. The pending values stay.
    bool close();

private:
    void append(size_t size, Wrapper value);
    void writeElement(bool value) { writeBool(value); }
    void writeElement(short value) { writeShort(value); }
    void writeElement(int value) { writeInt(value); }
    void writeElement(long long value) { writeLongLong(value); }
    void writeElement(long value) { writeLongLong(value); }
    void writeElement(float value) { writeFloat(value); }
    void writeElement(double value) { writeDouble(value); }
    void writeElement(const std::string& value) { writeString(value); }

    std::vector<std::pair<size_t, Wrapper>> pending;
    size_t fileSize = 0;
    std::string filePath;
};

template <class T> void BinaryDataWriter::writeVector(const std::vector<T>* values) {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, short> || std::is_same_v<T, int> ||
                      std::is_same_v<T, long long> || std::is_same_v<T, long> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double> || std::is_same_v<T, std::string>,
                  "a vector of bool, short, int, long long, float, double or text");
    const size_t count = values ? values->size() : 0;
    writeInt(static_cast<int>(count));
    if (!values) return;
    for (const auto& value : *values) writeElement(static_cast<const T&>(value));
}
