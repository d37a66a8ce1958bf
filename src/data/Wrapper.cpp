/*
 * Holds one value of a tagged type and converts it to the others on demand. Constructors pass
 * through the assignment operators, and these call reset() to set the tag and drop the old content
 * before they store the new one. The tag decides which union member may be read, so the
 * conversions and the comparison switch on it first. Integer results share asLongLong(), while
 * reals go through realToInteger() so that out-of-range values are clamped. A new type needs a
 * case in reset(), in the conversions and in operator==.
 */
#include "data/Wrapper.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// A real into an integer type: truncated, the ends of the range for values beyond them, 0 for NaN.
template <class Int> Int realToInteger(double value) {
    // Has to come first: NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    // Both ends are exact as reals: the lowest value, and one past the highest (a power of two).
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // Halving first keeps the sum inside the type and the result exact. For int, 2147483647 / 2 +
    // 1 is 1073741824, doubled to 2147483648. Converting the highest long long directly would have
    // to round.
    constexpr double highExclusive = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    if (value < low) return std::numeric_limits<Int>::min();
    // For unsigned char the limit is 256, so 255.9 still truncates to 255 below, and 256.0 is
    // clamped to 255 here.
    if (value >= highExclusive) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// The leading decimal number of a text; 0 when there is none, the nearest end when it is out of range.
long long parseInteger(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Takes fractions and exponents, unlike parseInteger(): "1e3" is 1000 here but 1 there. A text
// without a leading number gives 0.
double parseReal(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

std::string formatReal(double value, int digits) {
    char buffer[64];
    // The %g form counts significant digits, drops trailing zeros and turns to an exponent for
    // large values: with 7 digits, 0.5 gives "0.5" and 12345678 gives "1.234568e+07".
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

} // namespace

// The member initializers have already made this a valid NONE, so the assignment can reset it like
// any other value. The constructors below work the same way.
Wrapper::Wrapper(unsigned char value) {
    *this = value;
}
Wrapper::Wrapper(int value) {
    *this = value;
}
Wrapper::Wrapper(unsigned int value) {
    *this = value;
}
Wrapper::Wrapper(long long value) {
    *this = value;
}
Wrapper::Wrapper(float value) {
    *this = value;
}
Wrapper::Wrapper(double value) {
    *this = value;
}
Wrapper::Wrapper(bool value) {
    *this = value;
}
Wrapper::Wrapper(const char* value) {
    *this = value;
}
Wrapper::Wrapper(const std::string& value) {
    *this = value;
}
Wrapper::Wrapper(std::string&& value) {
    *this = std::move(value);
}

Wrapper::Wrapper(Wrapper&& other) noexcept : type(other.type), number(other.number), text(std::move(other.text)) {
    // A moved-from string has unspecified content, so the source is put back to NONE instead of
    // keeping a STRING tag over it.
    other.clear();
}

Wrapper& Wrapper::operator=(Wrapper&& other) noexcept {
    // Without this test, moving a value onto itself would end in clear() and lose it.
    if (this != &other) {
        type = other.type;
        number = other.number;
        text = std::move(other.text);
        other.clear();
    }
    return *this;
}

Wrapper& Wrapper::operator=(unsigned char value) {
    reset(Type::BYTE);
    number.byteValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(int value) {
    reset(Type::INTEGER);
    number.intValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(unsigned int value) {
    reset(Type::UNSIGNED);
    number.unsignedValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(long long value) {
    reset(Type::LONGLONG);
    number.longLongValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(float value) {
    reset(Type::FLOAT);
    number.floatValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(double value) {
    reset(Type::DOUBLE);
    number.doubleValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(bool value) {
    reset(Type::BOOLEAN);
    number.boolValue = value;
    return *this;
}

Wrapper& Wrapper::operator=(const char* value) {
    reset(Type::STRING);
    // A null pointer gives a STRING with the empty text, not NONE, so isNull() is false
    // afterwards.
    if (value) text = value;
    return *this;
}

Wrapper& Wrapper::operator=(const std::string& value) {
    reset(Type::STRING);
    text = value;
    return *this;
}

Wrapper& Wrapper::operator=(std::string&& value) {
    reset(Type::STRING);
    text = std::move(value);
    return *this;
}

void Wrapper::clear() {
    reset(Type::NONE);
}

void Wrapper::reset(Type newType) {
    type = newType;
    // Clears the full eight bytes and makes longLongValue the active member; the switch then
    // activates the member that belongs to the tag. NONE and STRING do not use the number, and
    // LONGLONG is already done.
    number.longLongValue = 0;
    switch (type) {
    case Type::BYTE:
        number.byteValue = 0;
        break;
    case Type::INTEGER:
        number.intValue = 0;
        break;
    case Type::UNSIGNED:
        number.unsignedValue = 0;
        break;
    case Type::FLOAT:
        number.floatValue = 0.0f;
        break;
    case Type::DOUBLE:
        number.doubleValue = 0.0;
        break;
    case Type::BOOLEAN:
        number.boolValue = false;
        break;
    case Type::NONE:
    case Type::LONGLONG:
    case Type::STRING:
        break;
    }
    // Swapping with a temporary releases the buffer, whereas clear() on the string may keep its
    // capacity.
    std::string().swap(text);
}

long long Wrapper::asLongLong() const {
    switch (type) {
    case Type::BYTE:
        return number.byteValue;
    case Type::INTEGER:
        return number.intValue;
    case Type::UNSIGNED:
        return number.unsignedValue;
    case Type::LONGLONG:
        return number.longLongValue;
    case Type::FLOAT:
        return realToInteger<long long>(number.floatValue);
    case Type::DOUBLE:
        return realToInteger<long long>(number.doubleValue);
    case Type::BOOLEAN:
        return number.boolValue ? 1 : 0;
    case Type::STRING:
        return parseInteger(text);
    case Type::NONE:
        break;
    }
    return 0;
}

unsigned char Wrapper::asByte() const {
    // Reals are clamped directly to the target type. Through asLongLong(), 300.0 would be cut to
    // 44 instead of giving 255. Integers and texts do take that path and wrap: an INTEGER of 300
    // gives 44, and -1 gives 255.
    if (type == Type::FLOAT || type == Type::DOUBLE) return realToInteger<unsigned char>(asDouble());
    return static_cast<unsigned char>(asLongLong());
}

int Wrapper::asInt() const {
    if (type == Type::FLOAT || type == Type::DOUBLE) return realToInteger<int>(asDouble());
    // Keeps the low 32 bits of a wider value, so a LONGLONG or a text of 4294967297 gives 1.
    return static_cast<int>(asLongLong());
}

unsigned int Wrapper::asUnsignedInt() const {
    if (type == Type::FLOAT || type == Type::DOUBLE) return realToInteger<unsigned int>(asDouble());
    return static_cast<unsigned int>(asLongLong());
}

double Wrapper::asDouble() const {
    switch (type) {
    case Type::BYTE:
        return number.byteValue;
    case Type::INTEGER:
        return number.intValue;
    case Type::UNSIGNED:
        return number.unsignedValue;
    case Type::LONGLONG:
        // Beyond 2 to the power 53 not every integer has a double: 9007199254740993 becomes
        // 9007199254740992.
        return static_cast<double>(number.longLongValue);
    case Type::FLOAT:
        return number.floatValue;
    case Type::DOUBLE:
        return number.doubleValue;
    case Type::BOOLEAN:
        return number.boolValue ? 1.0 : 0.0;
    case Type::STRING:
        return parseReal(text);
    case Type::NONE:
        break;
    }
    return 0.0;
}

float Wrapper::asFloat() const {
    switch (type) {
    // LONGLONG and STRING are converted straight to float, because a detour through double would
    // round twice and could end on a neighbouring float.
    case Type::LONGLONG:
        return static_cast<float>(number.longLongValue);
    case Type::FLOAT:
        return number.floatValue;
    case Type::STRING:
        return std::strtof(text.c_str(), nullptr);
    default: {
        // A double beyond the float range becomes an infinity of its sign, as the narrowing does on every
        // IEEE machine, but without the undefined conversion.
        const double value = asDouble();
        if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
        if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
        return static_cast<float>(value);
    }
    }
}

bool Wrapper::asBool() const {
    switch (type) {
    case Type::BYTE:
        return number.byteValue != 0;
    case Type::INTEGER:
        return number.intValue != 0;
    case Type::UNSIGNED:
        return number.unsignedValue != 0;
    case Type::LONGLONG:
        return number.longLongValue != 0;
    case Type::FLOAT:
        return number.floatValue != 0.0f;
    case Type::DOUBLE:
        return number.doubleValue != 0.0;
    case Type::BOOLEAN:
        return number.boolValue;
    case Type::STRING:
        // An exact comparison without parsing: the empty text, "0.0" and "False" are all true,
        // although asInt() gives 0 for each.
        return !(text == "0" || text == "false");
    case Type::NONE:
        break;
    }
    return false;
}

std::string Wrapper::asString() const {
    switch (type) {
    case Type::BYTE:
        return std::to_string(number.byteValue);
    case Type::INTEGER:
        return std::to_string(number.intValue);
    case Type::UNSIGNED:
        return std::to_string(number.unsignedValue);
    case Type::LONGLONG:
        return std::to_string(number.longLongValue);
    case Type::FLOAT:
        // Seven digits hide the noise of widening a float to double, so 0.1f prints as "0.1".
        // Digits beyond that are lost, so the text may not parse back to the same value.
        return formatReal(number.floatValue, 7);
    case Type::DOUBLE:
        return formatReal(number.doubleValue, 16);
    case Type::BOOLEAN:
        return number.boolValue ? "true" : "false";
    case Type::STRING:
        return text;
    case Type::NONE:
        break;
    }
    return {};
}

std::string Wrapper::getDescription() const {
    return asString() + "\n";
}

bool Wrapper::operator==(const Wrapper& other) const {
    // No conversion takes place, so an INTEGER 1 and a LONGLONG 1 are unequal.
    if (type != other.type) return false;
    switch (type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return number.byteValue == other.number.byteValue;
    case Type::INTEGER:
        return number.intValue == other.number.intValue;
    case Type::UNSIGNED:
        return number.unsignedValue == other.number.unsignedValue;
    case Type::LONGLONG:
        return number.longLongValue == other.number.longLongValue;
    case Type::FLOAT:
        // The tolerance is absolute, not relative: 1e-8 and 2e-8 count as equal, while
        // neighbouring floats above 2 already lie further apart than this.
        return std::fabs(number.floatValue - other.number.floatValue) <= FLT_EPSILON;
    case Type::DOUBLE:
        return std::fabs(number.doubleValue - other.number.doubleValue) <= DBL_EPSILON;
    case Type::BOOLEAN:
        return number.boolValue == other.number.boolValue;
    case Type::STRING:
        return text == other.text;
    }
    // Reached only with a tag outside the enumerators, as each of them returns above.
    return false;
}
