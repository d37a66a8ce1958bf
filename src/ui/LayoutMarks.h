#pragma once

namespace engine {
class Label;
class Node;
} // namespace engine

// What a screen tells the layout check (`expect layout`, app/LayoutCheck) about a label it lays out on purpose
// in a way the check would otherwise call a fault. A mark is the label's name, so it lives and dies with the
// label; a label that has a name of its own is not marked (and keeps its name).
namespace LayoutMarks {

// The label moves across the screen and out of it by design (a news ticker): it is not held to the screen or
// to the panel under it.
void runsFree(engine::Label* label);
// The label is drawn over another label on purpose (a count on a badge, a word inside a picture's caption, an
// effect that rises over the page): its overlaps are not faults.
void sitsOn(engine::Label* label);
// The label stands beside the picture it is placed by, not on it (the title's tip under the loading gauge): it
// is held to the screen only.
void standsBeside(engine::Label* label);

bool isRunningFree(const engine::Node* node);
bool isSittingOn(const engine::Node* node);
bool isStandingBeside(const engine::Node* node);

} // namespace LayoutMarks
