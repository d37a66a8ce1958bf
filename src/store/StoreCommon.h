#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine
class ObjectConfigDB;

// What the store page and its three dialogs share: the configuration rows they read, the menu they refresh,
// the times they show and the way they lay out a price.
namespace store {

// Configuration rows of the store (the table's ids).
constexpr int kConfigGoldPerGem = 3;
constexpr int kConfigTapBooster = 5;   // configInt: gem factor of the tap booster
constexpr int kConfigTimedBooster = 6; // configFloat: gems of the timed booster
constexpr int kConfigRefresh = 8;      // configInt gems, configFloat period (ms), configString the clerk's words
constexpr int kConfigAdGold = 12;      // configInt wait (ms), configFloat gold

extern const char* const kFont;

// The row, or null when the table has none.
ObjectConfigDB* configRow(int id);
// The whole part of a table float that stands for an amount; 0 for anything that is not a number an int holds.
int wholeAmount(float value);

// The menu's gold and gem counters and its portrait, after an answer changed the member.
void refreshMenuCounters(bool alsoCharacter);
void toast(const std::string& message);

// a + b without overflowing: a sum past either end stops at that end.
int64_t addClamped(int64_t a, int64_t b);
// The time left as the store shows it: "MM:SS", or "HH:MM:SS" once an hour or more is left (a minute count
// alone would drop the hours of a long period); "00:00" once passed.
std::string remainText(int64_t now, int64_t target);

// Puts the nodes side by side, `gap` points apart, the whole row centred on (centreX, y) in their parent.
// Each node is anchored in its middle; a label's width is read after its text was set.
void centreRow(std::initializer_list<engine::Node*> nodes, float centreX, float y, float gap);
// Shrinks a label to fit a width (and a height when above 0), never grows it.
void fitLabel(engine::Label* label, float width, float height = 0);

} // namespace store
