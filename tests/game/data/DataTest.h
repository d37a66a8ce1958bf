/*
 * Gives each test its own UserData and DataBase by resetting both before and after it, so no
 * record or table carries over. The byte helpers then build a file image value by value, to be
 * written to disk or compared with a saved file. The encoders are public because free functions
 * outside the fixture call them too.
 */
#pragma once

#include "GameTest.h"

#include "data/DataBase.h"
#include "data/UserData.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A game test with a fresh session state and fresh tables, and helpers for the bytes of files.
class DataTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
    }
    void TearDown() override {
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameTest::TearDown();
    }

    using Bytes = std::vector<uint8_t>;

    // A file that cannot be opened reads as an empty vector, just like an empty file.
    static Bytes readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeBytes(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

public:
    // Little-endian encoders for expected file contents.
    static void put(Bytes& out, uint64_t value, int size) {
        // Lowest byte first: the value 258 with size 4 appends 2, 1, 0, 0.
        for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    static void putInt(Bytes& out, int32_t value) { put(out, static_cast<uint32_t>(value), 4); }
    static void putLong(Bytes& out, int64_t value) { put(out, static_cast<uint64_t>(value), 8); }
    static void putFloat(Bytes& out, float value) {
        uint32_t raw;
        static_assert(sizeof raw == sizeof value);
        std::memcpy(&raw, &value, sizeof raw);
        put(out, raw, 4);
    }
    // The length counts bytes, not characters, and no terminator follows.
    static void putString(Bytes& out, const std::string& text) {
        putInt(out, static_cast<int32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
};
