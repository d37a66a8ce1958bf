/*
 * Stores a layout hint as the label's name and reads it back by comparing names, so a node carries
 * at most one hint and renaming it drops the hint.
 */
#include "ui/LayoutMarks.h"

#include "engine/scene/Label.h"

namespace {
const char* const kRunsFree = "layout:runs-free";
const char* const kSitsOn = "layout:sits-on";
const char* const kStandsBeside = "layout:stands-beside";

// The first mark wins: after runsFree, sitsOn finds the name taken and changes nothing.
void mark(engine::Label* label, const char* name) {
    if (label && label->getName().empty()) label->setName(name);
}
} // namespace

namespace LayoutMarks {

void runsFree(engine::Label* label) {
    mark(label, kRunsFree);
}
void sitsOn(engine::Label* label) {
    mark(label, kSitsOn);
}
void standsBeside(engine::Label* label) {
    mark(label, kStandsBeside);
}
bool isStandingBeside(const engine::Node* node) {
    return node && node->getName() == kStandsBeside;
}
bool isRunningFree(const engine::Node* node) {
    return node && node->getName() == kRunsFree;
}
bool isSittingOn(const engine::Node* node) {
    return node && node->getName() == kSitsOn;
}

} // namespace LayoutMarks
