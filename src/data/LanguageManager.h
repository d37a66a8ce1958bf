#pragma once

#include "engine/platform/Application.h"

#include <map>
#include <string>

// The keyed texts of the device's language, from "data/languageCode/<code>.bin" (pairs of strings: key, then
// text). Created on first use, never destroyed.
class LanguageManager {
public:
    static LanguageManager* getInstance();
    // Tests only: drops the instance, so the next getInstance() builds a fresh one.
    static void resetInstanceForTests();

    // Loads the table of the device's language. A missing or damaged file leaves what could be read.
    void initialize();
    // Loads the table of one code ("ko", "en").
    void initialize(const std::string& code);

    // "en" on an English device, "ko" on every other.
    std::string getSystemLang() const;
    static std::string codeForLanguage(engine::LanguageType language);

    // The text for the key; empty when the table has none.
    std::string getString(const std::string& key) const;
    size_t size() const { return _texts.size(); }

private:
    LanguageManager() = default;
    std::map<std::string, std::string> _texts;
};
