#pragma once

#include <cstdint>
#include <string>

// A tagged value: one of a few plain types or an owned text. The binary writer keeps its pending values as
// Wrappers; the conversions make any of them readable as any other.
class Wrapper {
public:
    enum class Type {
        NONE = 0,
        BYTE = 1,     // unsigned 8-bit
        INTEGER = 2,  // int
        UNSIGNED = 3, // unsigned 32-bit
        LONGLONG = 4, // 64-bit
        FLOAT = 5,
        DOUBLE = 6,
        BOOLEAN = 7,
        STRING = 8,
    };

    Wrapper() = default;
    explicit Wrapper(unsigned char value);
    explicit Wrapper(int value);
    explicit Wrapper(unsigned int value);
    explicit Wrapper(long long value);
    // int64_t is long here; it is a LONGLONG too.
    explicit Wrapper(long value) : Wrapper(static_cast<long long>(value)) {}
    explicit Wrapper(float value);
    explicit Wrapper(double value);
    explicit Wrapper(bool value);
    explicit Wrapper(const char* value);
    explicit Wrapper(const std::string& value);
    explicit Wrapper(std::string&& value);
    Wrapper(const Wrapper& other) = default;
    Wrapper(Wrapper&& other) noexcept;
    ~Wrapper() = default;

    Wrapper& operator=(unsigned char value);
    Wrapper& operator=(int value);
    Wrapper& operator=(unsigned int value);
    Wrapper& operator=(long long value);
    Wrapper& operator=(long value) { return *this = static_cast<long long>(value); }
    Wrapper& operator=(float value);
    Wrapper& operator=(double value);
    Wrapper& operator=(bool value);
    Wrapper& operator=(const char* value);
    Wrapper& operator=(const std::string& value);
    Wrapper& operator=(std::string&& value);
    Wrapper& operator=(const Wrapper& other) = default;
    Wrapper& operator=(Wrapper&& other) noexcept;

    Type getType() const { return type; }
    bool isNull() const { return type == Type::NONE; }

    // Back to NONE, the text freed.
    void clear();
    // The given type holding its zero value (the empty text for STRING).
    void reset(Type newType);

    // Ordinary numeric casts between the numbers; a real out of an integer's range gives the nearest end of
    // that range and NaN gives 0. A text is parsed as decimal (its leading number, 0 when there is none). A
    // text is false only when it is "0" or "false"; NONE is 0, false and the empty text.
    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    long long asLongLong() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    // "true"/"false" for BOOLEAN, 7 significant digits for FLOAT, 16 for DOUBLE.
    std::string asString() const;
    // asString() and a line break.
    std::string getDescription() const;

    // Equal only with the same tag and value; FLOATs within 1.1920929e-7 of each other, DOUBLEs within the
    // double-precision epsilon.
    bool operator==(const Wrapper& other) const;
    bool operator!=(const Wrapper& other) const { return !(*this == other); }

private:
    Type type = Type::NONE;
    union {
        unsigned char byteValue;
        int intValue;
        unsigned int unsignedValue;
        long long longLongValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
    } number{};
    std::string text;
};
