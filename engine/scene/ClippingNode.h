#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Shows its children only inside the stencil's rectangle: the stencil node's bounding box, placed in this
// node's space like a child (it is not drawn). Rotated stencils clip to their upright bounds.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    // Kept for callers that set it; a rectangle has no soft edge to threshold.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }

    // The stencil's rectangle in world space.
    Rect getClipRect() const;
    void visit(Renderer& renderer, const DrawState& parentState) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    Node* _stencil = nullptr;
    float _alphaThreshold = 1;
};

} // namespace engine
