/*
 * Limits a subtree's drawing to a rectangle by wrapping the ordinary visit in a pushClip and
 * popClip pair; without a stencil the visit goes through unclipped.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/scene/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    auto* node = new ClippingNode();
    node->init();
    node->autorelease();
    return node;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    safeRelease(_stencil);
}

void ClippingNode::setStencil(Node* stencil) {
    assignRetained(_stencil, stencil);
    requestRedraw();
}

Rect ClippingNode::getClipRect() const {
    // Empty without a stencil, although visit then clips nothing.
    if (!_stencil) return Rect();
    return getNodeToWorldTransform().apply(_stencil->getBoundingBox());
}

void ClippingNode::visit(Renderer& renderer, const DrawState& parentState) {
    if (!isVisible()) return;
    if (!_stencil) {
        Node::visit(renderer, parentState);
        return;
    }
    // Needed only to place the clip; Node::visit gets the parent's state, as in the unclipped
    // branch.
    const DrawState state = makeDrawState(parentState);
    renderer.pushClip(state.toWorld.apply(_stencil->getBoundingBox()));
    Node::visit(renderer, parentState);
    renderer.popClip();
}

} // namespace engine
