#include "app/LayoutCheck.h"

#include "desktop/LayerHostOverlay.h"
#include "desktop/LayerHostTextInput.h"
#include "tutorial/LayerTutorial.h"
#include "ui/LayerPopUpBase.h"
#include "ui/LayoutMarks.h"
#include "ui/NodeButton.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

using engine::Label;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

const Rect kScreen(0, 0, 540, 960);
constexpr float kSlack = 1;   // a box may pass its bounds by this much (outlines, rounding)
constexpr float kOverlap = 2; // two labels overlap when they share more than this each way

Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, node->getContentSize()));
}

bool hasArea(const Rect& r) {
    return r.size.width > 0.01f && r.size.height > 0.01f;
}

// Shown: visible up to the scene, not faded out, not shrunk to nothing.
bool isShown(const Node* node) {
    return node->isVisibleInTree() && node->getDisplayedOpacity() > 0 && hasArea(worldBox(node));
}

std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// The window the node's clipping ancestors leave it, if any clips.
std::optional<Rect> clipOf(const Node* node) {
    std::optional<Rect> clip;
    for (const Node* n = node->getParent(); n; n = n->getParent()) {
        std::optional<Rect> cut;
        if (auto* clipping = dynamic_cast<const engine::ClippingNode*>(n)) cut = clipping->getClipRect();
        if (auto* widget = dynamic_cast<const engine::ui::Widget*>(n); widget && widget->isClippingChildren())
            cut = worldBox(widget);
        if (!cut) continue;
        if (!clip) {
            clip = cut;
        } else if (auto both = intersection(*clip, *cut)) {
            clip = both;
        } else {
            clip = Rect(cut->origin, engine::Size());
        }
    }
    return clip;
}

bool isWithin(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

std::string className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    if (text.rfind("engine::", 0) == 0) text.erase(0, 8);
    return text;
}

std::string where(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f × %.0f)", r.getMinX(), r.getMinY(), r.size.width,
                  r.size.height);
    return text;
}

std::string labelName(const Label* label) {
    std::string text = label->getString();
    for (char& c : text)
        if (c == '\n') c = ' ';
    if (text.size() > 40) {
        size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // a letter's first byte
        text = text.substr(0, cut) + "…";
    }
    return "\"" + text + "\"";
}

// Children in the order they are drawn (z, then arrival), the node itself among them at z 0.
void inDrawOrder(Node* node, const std::function<void(Node*)>& visit) {
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) inDrawOrder(children[i], visit);
    visit(node);
    for (; i < children.size(); ++i) inDrawOrder(children[i], visit);
}

// A screen that keeps the touches from what is under it.
bool isModal(const Node* screen) {
    if (auto* popUp = dynamic_cast<const LayerPopUpBase*>(screen))
        return popUp->getState() != LayerPopUpBase::kStateClosed;
    return dynamic_cast<const LayerTutorial*>(screen) || dynamic_cast<const LayerHostOverlay*>(screen) ||
           dynamic_cast<const LayerHostTextInput*>(screen);
}

// The picture a label sits on: the face of the button it is put in (its caption or another), or the nearest
// sprite above it.
const Node* panelOf(const Label* label) {
    if (auto* button = dynamic_cast<const NodeButton*>(label->getParent())) {
        if (button->getSpriteType() == NodeButton::SPRITE_TYPE_SCALE9) return button->getSpriteButtonFrameExt();
        return button->getSpriteButtonFrame();
    }
    for (const Node* n = label->getParent(); n; n = n->getParent()) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(n); sprite && !sprite->isMissing()) return sprite;
        if (auto* nine = dynamic_cast<const engine::Scale9Sprite*>(n); nine && !nine->isMissing()) return nine;
    }
    return nullptr;
}

struct ShownLabel {
    const Label* label;
    Rect box; // what of it shows, after its clipping
    bool clipped;
};

void checkScreen(Node* screen, std::vector<std::string>& out) {
    const std::string name = className(screen);
    std::vector<ShownLabel> labels;
    inDrawOrder(screen, [&](Node* node) {
        if (!isShown(node)) return;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->isMissing())
            out.push_back(name + ": missing picture \"" + sprite->getFileName() + "\" at " + where(worldBox(node)));
        if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(node); nine && nine->isMissing())
            out.push_back(name + ": missing picture under a nine-slice at " + where(worldBox(node)));
        auto* label = dynamic_cast<Label*>(node);
        if (!label || label->getString().empty()) return;
        Rect box = worldBox(label);
        const std::optional<Rect> clip = clipOf(label);
        if (clip) {
            const std::optional<Rect> seen = intersection(box, *clip);
            if (!seen) return; // scrolled out of its list
            box = *seen;
        }
        // Wholly off the screen is not shown (a page scrolled away, a HUD slid out); partly off is a fault.
        if (!intersection(box, kScreen)) return;
        labels.push_back({label, box, clip.has_value()});
        if (LayoutMarks::isRunningFree(label) || clip) return;
        if (!inside(box, kScreen, kSlack)) {
            out.push_back(name + ": label " + labelName(label) + " runs off the screen at " + where(box));
            return;
        }
        if (LayoutMarks::isStandingBeside(label)) return;
        if (const Node* panel = panelOf(label); panel && isShown(panel) && !inside(box, worldBox(panel), kSlack))
            out.push_back(name + ": label " + labelName(label) + " at " + where(box) + " runs off its panel " +
                          where(worldBox(panel)));
    });
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const ShownLabel &a = labels[i], &b = labels[j];
            // A label on purpose over another, or one that moves over the screen with its scenery.
            if (LayoutMarks::isSittingOn(a.label) || LayoutMarks::isSittingOn(b.label)) continue;
            if (LayoutMarks::isRunningFree(a.label) || LayoutMarks::isRunningFree(b.label)) continue;
            const std::optional<Rect> both = intersection(a.box, b.box);
            if (!both || both->size.width <= kOverlap || both->size.height <= kOverlap) continue;
            out.push_back(name + ": labels " + labelName(a.label) + " and " + labelName(b.label) + " overlap at " +
                          where(*both));
        }
    }
}

void checkButtons(Node* screen, std::vector<std::string>& out) {
    const std::string name = className(screen);
    std::vector<NodeButton*> buttons;
    inDrawOrder(screen, [&](Node* node) {
        if (auto* button = dynamic_cast<NodeButton*>(node); button && isShown(button)) buttons.push_back(button);
    });
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Rect box = worldBox(buttons[i]);
        const Vec2 middle(box.getMidX(), box.getMidY());
        if (const std::optional<Rect> clip = clipOf(buttons[i]); clip && !clip->containsPoint(middle)) continue;
        if (!kScreen.containsPoint(middle)) {
            out.push_back(name + ": a button's middle lies off the screen at " + where(box));
            continue;
        }
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            if (isWithin(buttons[j], buttons[i]) || isWithin(buttons[i], buttons[j])) continue;
            if (!worldBox(buttons[j]).containsPoint(middle)) continue;
            out.push_back(name + ": the button at " + where(box) + " lies under the button at " +
                          where(worldBox(buttons[j])));
            break;
        }
    }
}

} // namespace

namespace LayoutCheck {

std::vector<std::string> faults(engine::Scene* scene) {
    std::vector<std::string> out;
    if (!scene) return out;
    std::vector<Node*> screens;
    inDrawOrder(scene, [&](Node* node) {
        if (node->getParent() == scene && node->isVisibleInTree() && node->getDisplayedOpacity() > 0)
            screens.push_back(node);
    });
    // The topmost screen that keeps the touches (a popup, the tutorial's board, an overlay) is what the player
    // deals with: it and what is drawn over it (a toast) are checked, what lies dimmed under it was checked
    // when it was on top. Only its buttons can be reached.
    size_t top = screens.size();
    for (size_t i = 0; i < screens.size(); ++i)
        if (isModal(screens[i])) top = i;
    for (size_t i = top < screens.size() ? top : 0; i < screens.size(); ++i) checkScreen(screens[i], out);
    if (top < screens.size()) {
        checkButtons(screens[top], out);
    } else {
        for (Node* screen : screens) checkButtons(screen, out);
    }
    return out;
}

} // namespace LayoutCheck
