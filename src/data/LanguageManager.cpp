#include "data/LanguageManager.h"

#include "data/BinaryDataReader.h"
#include "util/CommonUtil.h"

#include <cstdio>

namespace {
LanguageManager* s_instance = nullptr;
}

LanguageManager* LanguageManager::getInstance() {
    if (!s_instance) s_instance = new LanguageManager();
    return s_instance;
}

void LanguageManager::resetInstanceForTests() {
    delete s_instance;
    s_instance = nullptr;
}

std::string LanguageManager::codeForLanguage(engine::LanguageType language) {
    return language == engine::LanguageType::ENGLISH ? "en" : "ko";
}

std::string LanguageManager::getSystemLang() const {
    engine::Application* app = engine::Application::getInstance();
    return codeForLanguage(app ? app->getCurrentLanguage() : engine::LanguageType::KOREAN);
}

void LanguageManager::initialize() {
    initialize(getSystemLang());
}

void LanguageManager::initialize(const std::string& code) {
    char path[128];
    std::snprintf(path, sizeof path, "data/languageCode/%s.bin", code.c_str());
    BinaryDataReader reader;
    if (!reader.open(path)) return;
    while (reader.hasNext()) {
        const std::string key = reader.readString();
        const std::string text = reader.readString();
        // A file cut off inside a pair ends the table before that pair.
        if (reader.isExhaustedEarly()) break;
        // Texts carry line breaks as the two characters '\' and 'n'. The first text of a key stays.
        _texts.emplace(key, CommonUtil::replaceAll(text, "\\n", "\n"));
    }
}

std::string LanguageManager::getString(const std::string& key) const {
    auto it = _texts.find(key);
    return it == _texts.end() ? std::string() : it->second;
}
