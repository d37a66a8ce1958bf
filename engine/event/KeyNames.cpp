/*
 * Translates between key names and KeyCode values. Letters, digits and function keys are computed
 * from their position in a run of consecutive codes; the remaining keys are looked up in a table
 * that serves both directions, so a name found by keyFromName comes back unchanged from keyName.
 * Pad buttons have a table of their own, read only from name to key. Names match exactly, in lower
 * case.
 */
#include "engine/event/KeyNames.h"

#include <array>
#include <utility>

namespace engine {

namespace {

struct Named {
    std::string_view name;
    KeyCode key;
};

// Searched from the front in both directions, so a second entry with the same name or key would
// never be found.
constexpr Named kKeys[] = {
    {"space", KeyCode::SPACE}, {"enter", KeyCode::ENTER}, {"tab", KeyCode::TAB},
    {"back", KeyCode::BACK},   {"menu", KeyCode::MENU},   {"left", KeyCode::LEFT},
    {"right", KeyCode::RIGHT}, {"up", KeyCode::UP},       {"down", KeyCode::DOWN},
};

// Some buttons share a keyboard key, so handlers for back and the arrows answer the pad too. The
// way back differs: "b" gives BACK, which keyName calls "back".
constexpr Named kPadButtons[] = {
    {"a", KeyCode::PAD_A},
    {"b", KeyCode::BACK},
    {"x", KeyCode::PAD_X},
    {"y", KeyCode::PAD_Y},
    {"leftshoulder", KeyCode::PAD_LEFT_SHOULDER},
    {"rightshoulder", KeyCode::PAD_RIGHT_SHOULDER},
    {"start", KeyCode::PAD_START},
    {"dpup", KeyCode::UP},
    {"dpdown", KeyCode::DOWN},
    {"dpleft", KeyCode::LEFT},
    {"dpright", KeyCode::RIGHT},
};

// The runs of keys that follow each other in KeyCode: a letter, a digit, a function key.
KeyCode offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}
// Negative when `to` comes before `from`; the range tests in keyName rely on that.
int distance(KeyCode from, KeyCode to) {
    return static_cast<int>(to) - static_cast<int>(from);
}

// "f1" … "f12" as 1 … 12; 0 for anything else.
int functionKeyNumber(std::string_view name) {
    // At most two characters can follow the f, which keeps n below 100.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f') return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    // A leading zero is refused, so "f01" gives 0, as does "f13", while "f10" gives 10.
    return name[1] != '0' && n >= 1 && n <= 12 ? n : 0;
}

} // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
    // The length test tells the letter "f" from "f1": a single character never reaches the
    // function keys. "c" becomes A + 2.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return offset(KeyCode::A, name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return offset(KeyCode::NUM_0, name[0] - '0');
    // 0 counts as false and falls through to the table; "f12" becomes F1 + 11.
    if (const int f = functionKeyNumber(name)) return offset(KeyCode::F1, f - 1);
    for (const Named& k : kKeys)
        if (k.name == name) return k.key;
    return std::nullopt;
}

std::optional<KeyCode> padButtonFromName(std::string_view name) {
    for (const Named& b : kPadButtons)
        if (b.name == name) return b.key;
    return std::nullopt;
}

// The views returned point at static text, so they stay valid after the call.
std::string_view keyName(KeyCode key) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kDigits = "0123456789";
    static constexpr std::array<std::string_view, 12> kFunctionKeys = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                                       "f7", "f8", "f9", "f10", "f11", "f12"};
    // Both distances are non-negative only when the key lies from A to Z; the first is then the
    // index of its letter, 2 for "c".
    if (distance(KeyCode::A, key) >= 0 && distance(key, KeyCode::Z) >= 0)
        return kLetters.substr(static_cast<size_t>(distance(KeyCode::A, key)), 1);
    if (distance(KeyCode::NUM_0, key) >= 0 && distance(key, KeyCode::NUM_9) >= 0)
        return kDigits.substr(static_cast<size_t>(distance(KeyCode::NUM_0, key)), 1);
    if (distance(KeyCode::F1, key) >= 0 && distance(key, KeyCode::F12) >= 0)
        return kFunctionKeys[static_cast<size_t>(distance(KeyCode::F1, key))];
    for (const Named& k : kKeys)
        if (k.key == key) return k.name;
    // A key outside the runs and the table gives an empty view.
    return {};
}

} // namespace engine
