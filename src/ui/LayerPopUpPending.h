#pragma once

#include "ui/LayerPopUpBase.h"

#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Label;
} // namespace engine
class NodeButton;

// The body of a menu popup whose screen is not built yet: a panel with the popup's title, "준비 중" and a
// "확인" that closes it. It behaves as every popup does (opens over the running scene, swallows touches only
// while shown), so a player who opens it sees what it is and can always close it. Each such popup is its own
// class deriving from this one, so the menu already holds and opens the real names.
class LayerPopUpPending : public LayerPopUpBase {
public:
    using LayerPopUpBase::init;
    bool init(const std::string& title);

    // Opens the panel; false when the popup is open or animating.
    bool openPending();
    void closePopUp();

    engine::Label* getLabelTitle() const { return labelTitle; }
    NodeButton* getNodeButtonClose() const { return nodeButtonClose; }

protected:
    LayerPopUpPending() = default;

private:
    engine::Label* labelTitle = nullptr; // children
    NodeButton* nodeButtonClose = nullptr;
};
