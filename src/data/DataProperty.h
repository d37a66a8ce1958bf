#pragma once

#include <string>

// Field declarations of the records, table rows and session state: each macro declares the field and its
// virtual getter and setter, in the place where it stands, so the order of the macros in a class is the order
// of the pairs in its virtual table. Fields start value-initialised; the class's init() writes the defaults.

#define DATA_PROPERTY(Type, name, Name)                                                                                \
protected:                                                                                                             \
    Type name{};                                                                                                       \
                                                                                                                       \
public:                                                                                                                \
    virtual Type get##Name() const {                                                                                   \
        return name;                                                                                                   \
    }                                                                                                                  \
    virtual void set##Name(Type value) {                                                                               \
        name = value;                                                                                                  \
    }

// A text field holding its own copy; a null text is stored as the empty text.
#define DATA_PROPERTY_TEXT(name, Name)                                                                                 \
protected:                                                                                                             \
    std::string name;                                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    virtual const std::string& get##Name() const {                                                                     \
        return name;                                                                                                   \
    }                                                                                                                  \
    virtual void set##Name(const char* value) {                                                                        \
        name = value ? value : "";                                                                                     \
    }
