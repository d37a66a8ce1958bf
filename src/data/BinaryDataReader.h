#pragma once

#include "engine/base/Data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Reads a file written by BinaryDataWriter (and the language tables, which share the encoding). The whole file
// is loaded at open(); every read stays inside the loaded bytes. A read that does not fit (past the end, a
// negative or impossible text length or element count) yields the zero value of its type, leaves a vector as
// it was and exhausts the reader: hasNext() is false and isExhaustedEarly() true until the next open().
class BinaryDataReader final {
public:
    BinaryDataReader() = default;
    explicit BinaryDataReader(const char* path);
    ~BinaryDataReader();
    BinaryDataReader(const BinaryDataReader&) = delete;
    BinaryDataReader& operator=(const BinaryDataReader&) = delete;

    virtual engine::Data* getData() const { return data; }
    // Reads these bytes from the start (retained; null reads nothing).
    virtual void setData(engine::Data* value);
    virtual size_t getSeek() const { return seek; }
    // Past the end it exhausts the reader.
    virtual void setSeek(size_t value) { seek = value < fileSize ? value : fileSize; }
    virtual size_t getFileSize() const { return fileSize; }
    // Never more than the bytes held by data when the buffer is data's.
    virtual void setFileSize(size_t value);
    virtual const uint8_t* getBuffer() const { return buffer; }
    // Bytes the caller keeps alive, in place of data; their number is given next with setFileSize.
    virtual void setBuffer(const uint8_t* value);

    // A relative path is looked up in the search paths, a full path is used as it is. False when the file
    // does not exist.
    bool open(const char* path);
    void clear();

    bool hasNext() const { return seek < fileSize; }
    // True once a read has been refused: the bytes ended inside a value.
    bool isExhaustedEarly() const { return !ok; }

    bool readBool();
    short readShort();
    int readInt();
    long long readLongLong();
    float readFloat();
    double readDouble();
    std::string readString();

    // A count of 1 or more makes the vector exactly the stored elements (all of them, or on a refused read
    // none: the vector keeps its content). A count of 0 or less empties a vector of bool and leaves the others
    // as they were; a negative count also exhausts the reader.
    template <class T> void readVector(std::vector<T>* values);

private:
    // The next `size` bytes, or null (and the reader exhausted) when fewer are left.
    const uint8_t* take(size_t size);
    uint64_t readLittleEndian(size_t size);
    void refuse();

    void readElement(bool& out) { out = readBool(); }
    void readElement(short& out) { out = readShort(); }
    void readElement(int& out) { out = readInt(); }
    void readElement(long long& out) { out = readLongLong(); }
    void readElement(long& out) { out = readLongLong(); }
    void readElement(float& out) { out = readFloat(); }
    void readElement(double& out) { out = readDouble(); }
    void readElement(std::string& out) { out = readString(); }

    template <class T> static constexpr size_t leastElementSize() {
        if constexpr (std::is_same_v<T, bool>)
            return 1;
        else if constexpr (std::is_same_v<T, short>)
            return 2;
        else if constexpr (std::is_same_v<T, std::string>)
            return 4; // its length alone
        else
            return sizeof(T);
    }

    engine::Data* data = nullptr;
    const uint8_t* buffer = nullptr;
    size_t fileSize = 0;
    size_t seek = 0;
    bool ok = true;
};

template <class T> void BinaryDataReader::readVector(std::vector<T>* values) {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, short> || std::is_same_v<T, int> ||
                      std::is_same_v<T, long long> || std::is_same_v<T, long> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double> || std::is_same_v<T, std::string>,
                  "a vector of bool, short, int, long long, float, double or text");
    const int count = readInt();
    if (!ok) return;
    if (count <= 0) {
        if constexpr (std::is_same_v<T, bool>) {
            if (values) values->clear();
        }
        if (count < 0) refuse();
        return;
    }
    // Refused before anything is allocated when the bytes left cannot hold that many elements.
    if (static_cast<size_t>(count) > (fileSize - seek) / leastElementSize<T>()) {
        refuse();
        return;
    }
    std::vector<T> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        T element{};
        readElement(element);
        if (!ok) return;
        read[i] = element;
    }
    if (values) values->swap(read);
}
