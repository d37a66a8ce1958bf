// The tagged value, and the record format through the writer and the reader: exact bytes, and reads that
// never leave the loaded bytes.
#include "DataTest.h"

#include "data/BinaryDataReader.h"
#include "data/BinaryDataWriter.h"
#include "data/Wrapper.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using Type = Wrapper::Type;

// A reader over the given bytes.
void load(BinaryDataReader& reader, const std::vector<uint8_t>& bytes) {
    // The new object starts with one reference, held here. The reader keeps its own in setData(),
    // so the release gives up ours and the bytes live on with the reader.
    auto* data = new engine::Data();
    data->copy(bytes.data(), bytes.size());
    reader.setData(data);
    data->release();
}

} // namespace

TEST(WrapperTest, Conversions) {
    const float nan = std::nanf("");
    struct Case {
        Wrapper value;
        long long asLongLong;
        int asInt;
        unsigned asUnsigned;
        unsigned char asByte;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    // Whole numbers are cut to the low bits of a narrower type: 300 as a byte is 300 - 256 = 44,
    // and 1 << 40 as an int is 0. Floating values drop their fraction and stop at the limits of
    // the target, so -3.9 is 0 as unsigned and 1e20 is INT_MAX, while NaN gives 0. Texts are read
    // as far as they form a number, so "42abc" is 42.
    const Case cases[] = {
        {Wrapper(), 0, 0, 0, 0, 0.0, false, ""},
        {Wrapper(static_cast<unsigned char>(200)), 200, 200, 200, 200, 200.0, true, "200"},
        {Wrapper(300), 300, 300, 300, 44, 300.0, true, "300"},
        {Wrapper(-1), -1, -1, UINT_MAX, 255, -1.0, true, "-1"},
        {Wrapper(4000000000u), 4000000000LL, static_cast<int>(4000000000u), 4000000000u, 0, 4e9, true, "4000000000"},
        {Wrapper(1LL << 40), 1LL << 40, 0, 0, 0, 1099511627776.0, true, "1099511627776"},
        {Wrapper(-3.9f), -3, -3, 0, 0, static_cast<double>(-3.9f), true, "-3.9"},
        {Wrapper(1.0f / 3), 0, 0, 0, 0, static_cast<double>(1.0f / 3), true, "0.3333333"},
        {Wrapper(1.0 / 3), 0, 0, 0, 0, 1.0 / 3, true, "0.3333333333333333"},
        {Wrapper(1e20), LLONG_MAX, INT_MAX, UINT_MAX, 255, 1e20, true, "1e+20"},
        {Wrapper(nan), 0, 0, 0, 0, std::nan(""), true, "nan"},
        {Wrapper(true), 1, 1, 1, 1, 1.0, true, "true"},
        {Wrapper(false), 0, 0, 0, 0, 0.0, false, "false"},
        {Wrapper("42abc"), 42, 42, 42, 42, 42.0, true, "42abc"},
        {Wrapper("-7"), -7, -7, static_cast<unsigned>(-7), 249, -7.0, true, "-7"},
        {Wrapper("2.5"), 2, 2, 2, 2, 2.5, true, "2.5"},
        {Wrapper("0"), 0, 0, 0, 0, 0.0, false, "0"},
        {Wrapper("false"), 0, 0, 0, 0, 0.0, false, "false"},
        {Wrapper(""), 0, 0, 0, 0, 0.0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.getDescription());
        EXPECT_EQ(c.value.asLongLong(), c.asLongLong);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asUnsignedInt(), c.asUnsigned);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        else
            EXPECT_EQ(c.value.asDouble(), c.asDouble);
        // The bool follows the stored value, not its converted forms: 1 << 40 is true although its
        // int is 0, and so is NaN. Among the texts here just "0" and "false" are false; the empty
        // text is true.
        EXPECT_EQ(c.value.asBool(), c.asBool);
        // The number of digits fits the stored type: one third has 7 as a float and 16 as a
        // double, and -3.9f prints as "-3.9" without the digits that widening to double would add.
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.getDescription(), std::string(c.asString) + "\n");
    }
    // Narrowing to float overflows to infinity, unlike the integer conversions, which stop at the
    // largest value.
    EXPECT_EQ(Wrapper(1e300).asFloat(), HUGE_VALF);
    EXPECT_EQ(Wrapper("0.25").asFloat(), 0.25f);
}

TEST(WrapperTest, EqualityNeedsTheSameTagAndValue) {
    const float f = 1.0f;
    const double d = 1.0;
    struct Case {
        Wrapper a, b;
        bool equal;
    };
    // The tag is compared before the value, so 1 and 1LL differ although the numbers match.
    // Floating values of the same tag may differ by about one epsilon: the next float after 1 is
    // 1.2e-7 away and still equal, while 3e-7 is too far.
    const Case cases[] = {
        {Wrapper(), Wrapper(), true},
        {Wrapper(1), Wrapper(1), true},
        {Wrapper(1), Wrapper(2), false},
        {Wrapper(1), Wrapper(1LL), false},
        {Wrapper(1), Wrapper(true), false},
        {Wrapper(1u), Wrapper(static_cast<unsigned char>(1)), false},
        {Wrapper(f), Wrapper(std::nextafter(f, 2.0f)), true},
        {Wrapper(f), Wrapper(f + 3e-7f), false},
        {Wrapper(f), Wrapper(d), false},
        {Wrapper(d), Wrapper(d + DBL_EPSILON), true},
        {Wrapper(d), Wrapper(d + 4 * DBL_EPSILON), false},
        {Wrapper("a"), Wrapper(std::string("a")), true},
        {Wrapper("a"), Wrapper("b"), false},
        {Wrapper("1"), Wrapper(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.getDescription() + c.b.getDescription());
        EXPECT_EQ(c.a == c.b, c.equal);
        // Both operators are checked on every pair so that they cannot drift apart.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(WrapperTest, CopyMoveClearAndReset) {
    Wrapper text("달리기");
    Wrapper copy = text;
    EXPECT_EQ(copy, text);
    Wrapper moved = std::move(copy);
    EXPECT_EQ(moved, text);
    EXPECT_EQ(copy.getType(), Type::NONE); // NOLINT: the moved-from value is defined to be empty
    // Assigning a plain value replaces the tag too, here from an empty or text value to INTEGER.
    moved = 5;
    EXPECT_EQ(moved.getType(), Type::INTEGER);
    EXPECT_EQ(moved.asString(), "5");
    text.clear();
    EXPECT_EQ(text, Wrapper());
    // A reset by type leaves the zero of that type, not an empty value: 0.0f for FLOAT and "" for
    // STRING. Comparing with Wrapper(0.0f) checks the tag as well.
    text.reset(Type::FLOAT);
    EXPECT_EQ(text, Wrapper(0.0f));
    text.reset(Type::STRING);
    EXPECT_EQ(text, Wrapper(""));
}

using BinaryDataTest = DataTest;

TEST_F(BinaryDataTest, EveryValueHasItsFixedWidthLittleEndianBytes) {
    const std::string path = file("values.bin");
    BinaryDataWriter writer(path.c_str());
    writer.writeBool(true);
    writer.writeShort(-2);
    // Four different bytes make the byte order visible: the lowest, 04, must come first.
    writer.writeInt(0x01020304);
    writer.writeLongLong(-1);
    writer.writeFloat(1.0f);
    writer.writeDouble(-2.0);
    writer.writeString("");
    writer.writeString("가");
    const std::vector<bool> flags{true, false, true};
    writer.writeVector(&flags);
    const std::vector<std::string> texts{"a", ""};
    writer.writeVector(&texts);
    const std::vector<short> shorts{1};
    writer.writeVector(&shorts);
    const Bytes expected = {
        0x01,                                                            // bool
        0xFE, 0xFF,                                                      // short
        0x04, 0x03, 0x02, 0x01,                                          // int
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                  // long long
        0x00, 0x00, 0x80, 0x3F,                                          // float 1
        0,    0,    0,    0,    0,    0,    0x00, 0xC0,                  // double -2
        0,    0,    0,    0,                                             // "" is its length alone
        3,    0,    0,    0,    0xEA, 0xB0, 0x80,                        // "가" in UTF-8
        3,    0,    0,    0,    1,    0,    1,                           // bools, a byte each
        2,    0,    0,    0,    1,    0,    0,    0,    'a', 0, 0, 0, 0, // texts with their own lengths
        1,    0,    0,    0,    1,    0,                                 // shorts
    };
    // The size is known before close() writes anything: 27 bytes of plain numbers, 4 + 7 for the
    // two texts and 7 + 13 + 6 for the vectors, 64 in all.
    EXPECT_EQ(writer.getFileSize(), expected.size());
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(readBytes(path), expected);

    BinaryDataReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_EQ(reader.getFileSize(), expected.size());
    // The format stores no type marks, so reads must repeat the order and types of the writes. One
    // read of the wrong width would shift everything behind it.
    EXPECT_TRUE(reader.readBool());
    EXPECT_EQ(reader.readShort(), -2);
    EXPECT_EQ(reader.readInt(), 0x01020304);
    EXPECT_EQ(reader.readLongLong(), -1);
    EXPECT_EQ(reader.readFloat(), 1.0f);
    EXPECT_EQ(reader.readDouble(), -2.0);
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.readString(), "가");
    std::vector<bool> readFlags;
    reader.readVector(&readFlags);
    EXPECT_EQ(readFlags, flags);
    // Starting with three old entries shows that reading replaces the contents rather than
    // appending or leaving a tail.
    std::vector<std::string> readTexts{"old", "old", "old"};
    reader.readVector(&readTexts);
    EXPECT_EQ(readTexts, texts);
    std::vector<short> readShorts;
    reader.readVector(&readShorts);
    EXPECT_EQ(readShorts, shorts);
    EXPECT_FALSE(reader.hasNext());
    // Reaching the end exactly does not count as exhausted early; that needs a read that asked for
    // more than was left.
    EXPECT_FALSE(reader.isExhaustedEarly());
}

TEST_F(BinaryDataTest, ReadsThatDoNotFitYieldZeroAndExhaustTheReader) {
    // What a read gives for the bytes, and whether the reader is exhausted after it.
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<std::string(BinaryDataReader&)> read;
        std::string expected;
        bool exhausted;
    };
    // The vector starts filled, so the result tells apart a vector left alone ("7,8,9,"), one
    // emptied and one filled from the bytes.
    auto ints = [](BinaryDataReader& r) {
        std::vector<int> v{7, 8, 9};
        r.readVector(&v);
        std::string out;
        for (int x : v) out += std::to_string(x) + ",";
        return out;
    };
    auto bools = [](BinaryDataReader& r) {
        std::vector<bool> v{true, true};
        r.readVector(&v);
        return std::to_string(v.size());
    };
    // A vector of texts is taken whole or not at all. In the cut case "x" is read, but the next
    // text claims 9 bytes with one left, so the old contents stay.
    auto texts = [](BinaryDataReader& r) {
        std::vector<std::string> v{"old"};
        r.readVector(&v);
        std::string out;
        for (const auto& x : v) out += x + ",";
        return out;
    };
    // Brackets show that an empty text really came back. Lengths of -1 and 2147483647 must be
    // refused without reading past the data.
    auto text = [](BinaryDataReader& r) { return "[" + r.readString() + "]"; };
    auto number = [](BinaryDataReader& r) { return std::to_string(r.readInt()); };
    auto real = [](BinaryDataReader& r) { return std::to_string(r.readDouble()); };
    auto flag = [](BinaryDataReader& r) { return std::to_string(r.readBool()); };
    // A count is checked against the bytes left before the vector is touched: 00 CA 9A 3B is
    // 1,000,000,000 ints, but only 8 bytes follow. A count of 0 is valid and does not exhaust the
    // reader, while a negative one such as FB FF FF FF (-5) does. In both cases numbers keep their
    // old contents but bools are emptied, and callers may depend on either.
    const Case cases[] = {
        {"int from nothing", {}, number, "0", true},
        {"int from three bytes", {1, 2, 3}, number, "0", true},
        {"double from seven bytes", {0, 0, 0, 0, 0, 0, 0xF0}, real, "0.000000", true},
        {"bool from nothing", {}, flag, "0", true},
        {"any non-zero byte is true", {0x7F, 0}, flag, "1", false},
        {"text longer than the bytes left", {10, 0, 0, 0, 'a', 'b', 'c'}, text, "[]", true},
        {"text of negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, text, "[]", true},
        {"text of huge length", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, text, "[]", true},
        {"empty text", {0, 0, 0, 0, 1}, text, "[]", false},
        {"two ints", {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, ints, "1,2,", false},
        {"count beyond the bytes left", {0, 0xCA, 0x9A, 0x3B, 1, 0, 0, 0, 2, 0, 0, 0}, ints, "7,8,9,", true},
        {"count one more than the bytes hold", {2, 0, 0, 0, 1, 0, 0, 0}, ints, "7,8,9,", true},
        {"count 0 leaves ints", {0, 0, 0, 0, 1}, ints, "7,8,9,", false},
        {"negative count leaves ints", {0xFB, 0xFF, 0xFF, 0xFF, 1}, ints, "7,8,9,", true},
        {"count 0 empties bools", {0, 0, 0, 0, 1}, bools, "0", false},
        {"negative count empties bools", {0xFF, 0xFF, 0xFF, 0xFF}, bools, "0", true},
        {"count beyond the bytes leaves bools", {5, 0, 0, 0, 1, 1}, bools, "2", true},
        {"a text cut inside the vector", {2, 0, 0, 0, 1, 0, 0, 0, 'x', 9, 0, 0, 0, 'y'}, texts, "old,", true},
        {"texts", {1, 0, 0, 0, 1, 0, 0, 0, 'x'}, texts, "x,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exhaustion sticks to a reader, so each case needs a new one.
        BinaryDataReader reader;
        load(reader, c.bytes);
        EXPECT_EQ(c.read(reader), c.expected);
        EXPECT_EQ(reader.isExhaustedEarly(), c.exhausted);
        if (c.exhausted) {
            EXPECT_FALSE(reader.hasNext());
            // A refused read moves the position to the end, skipping bytes it could not use: after
            // an int from three bytes it stands at 3, not 0.
            EXPECT_EQ(reader.getSeek(), reader.getFileSize());
            // Once exhausted, every later read is refused too, even one that would fit from the start.
            EXPECT_EQ(reader.readBool(), false);
            EXPECT_TRUE(reader.isExhaustedEarly());
        }
    }
}

TEST_F(BinaryDataTest, OpeningByRelativeAndFullPath) {
    BinaryDataReader reader;
    EXPECT_FALSE(reader.open(file("missing.bin").c_str()));
    EXPECT_FALSE(reader.open("data/languageCode/none.bin"));
    EXPECT_FALSE(reader.hasNext());

    // The language tables of the resources are key and text pairs in the same format, found by search path.
    for (const char* path : {"data/languageCode/ko.bin", "data/languageCode/en.bin"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.readString(), "app_name");
        EXPECT_FALSE(reader.readString().empty());
        // The first pair has already been read above, so counting starts at 1 and the check after
        // the loop asks for at least one more.
        int pairs = 1;
        while (reader.hasNext()) {
            EXPECT_FALSE(reader.readString().empty());
            // Just the key has to be non-empty; a text may be empty, so its value is not checked.
            reader.readString();
            ++pairs;
        }
        // A file with an odd number of strings would fail here, since the last key would leave
        // nothing for its text to be read from.
        EXPECT_FALSE(reader.isExhaustedEarly());
        EXPECT_GT(pairs, 1);
    }

    // An empty file exists and holds nothing to read.
    writeBytes(file("empty.bin"), {});
    // Opening succeeds because the file exists; an empty file and a missing one are told apart by
    // this result, not by hasNext().
    ASSERT_TRUE(reader.open(file("empty.bin").c_str()));
    EXPECT_FALSE(reader.hasNext());
    EXPECT_EQ(reader.readString(), "");
    EXPECT_TRUE(reader.isExhaustedEarly());
    // Opening again starts over.
    writeBytes(file("one.bin"), {1});
    ASSERT_TRUE(reader.open(file("one.bin").c_str()));
    EXPECT_FALSE(reader.isExhaustedEarly());
    EXPECT_TRUE(reader.readBool());
}

TEST_F(BinaryDataTest, CloseReplacesTheWholeFileOrWritesNothing) {
    const std::string path = file("out.bin");
    // The old file is longer than the new one, so any byte of 0xAA left behind the four new ones
    // would show.
    writeBytes(path, Bytes(100, 0xAA));
    BinaryDataWriter writer(path.c_str());
    writer.writeInt(1);
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(readBytes(path), (Bytes{1, 0, 0, 0}));
    // The name with ".tmp" must not remain after a successful close, nor after the failed one
    // below.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A folder where the file should be cannot be written over; it is left as it is.
    std::filesystem::create_directories(file("folder.bin"));
    BinaryDataWriter blocked(file("folder.bin").c_str());
    blocked.writeInt(1);
    EXPECT_FALSE(blocked.close());
    EXPECT_TRUE(std::filesystem::is_directory(file("folder.bin")));
    EXPECT_FALSE(std::filesystem::exists(file("folder.bin") + ".tmp"));

    // A writer that was given no path has nowhere to put its bytes, so close() reports failure.
    BinaryDataWriter nowhere;
    EXPECT_FALSE(nowhere.close());

    // A size set smaller than the values written cuts the file there rather than writing past the buffer.
    BinaryDataWriter cut(path.c_str());
    cut.writeInt(0x04030201);
    cut.writeString("abc");
    // The values need 4 + 4 + 3 = 11 bytes. In 6, the int fits, but the four-byte length of "abc"
    // does not fit in the two bytes left. It is left out whole and those bytes stay zero; a partly
    // written length would have given 3, 0.
    cut.setFileSize(6);
    ASSERT_TRUE(cut.close());
    EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3, 4, 0, 0}));
}

TEST_F(BinaryDataTest, BufferAndSizeSettersStayInsideTheBytes) {
    auto* data = new engine::Data();
    const uint8_t four[] = {1, 0, 0, 0};
    data->copy(four, sizeof four);
    BinaryDataReader reader;
    reader.setData(data);
    data->release();
    reader.setFileSize(1000); // no more than data holds
    EXPECT_EQ(reader.getFileSize(), 4u);
    // A position past the four bytes is accepted but leaves nothing to read.
    reader.setSeek(9);
    EXPECT_FALSE(reader.hasNext());

    // Outside bytes in place of data, three of them: an int does not fit.
    reader.setBuffer(four);
    EXPECT_EQ(reader.getData(), nullptr);
    // A raw pointer carries no length, so the size starts at zero and nothing can be read until
    // setFileSize() is called. The caller answers for that size being right.
    EXPECT_FALSE(reader.hasNext());
    reader.setFileSize(3);
    EXPECT_EQ(reader.readInt(), 0);
    EXPECT_TRUE(reader.isExhaustedEarly());
    // Setting the buffer again clears the exhausted state and the position. Raising the size alone
    // would not do, as an exhausted reader refuses every later read.
    reader.setBuffer(four);
    reader.setFileSize(4);
    EXPECT_EQ(reader.readInt(), 1);
}
