#pragma once

#include <jni.h>

#include <string>

// Java strings are UTF-16; the game's are UTF-8. JNI's own "UTF" functions use Java's modified UTF-8
// (characters beyond the BMP as two three-byte halves, NUL as two bytes), so we convert ourselves.
// Malformed input becomes U+FFFD rather than being passed on.

// A new local reference, or null when the JVM is out of memory.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// "" for a null string.
std::string utf8FromJava(JNIEnv* env, jstring text);

// The conversions themselves.
std::u16string utf16FromUtf8(const std::string& utf8);
std::string utf8FromUtf16(const char16_t* text, size_t length);
