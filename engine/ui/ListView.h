#pragma once

#include "engine/ui/ScrollView.h"

namespace engine::ui {

// A scroll view whose content is a row of items laid out one after another: from the top down (vertical,
// the default) or from the left (horizontal), `itemsMargin` apart. The inner container grows with the items
// and is never smaller than the view, so a short list starts at the top. Items are widgets the list holds a
// reference on; add and remove them through the list. The item-adding operations are virtual so a subclass
// can route items its own way (or refuse them).
class ListView : public ScrollView {
public:
    // Where items sit across the scroll axis; values for the other direction mean centred.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    ENGINE_CREATE_FUNC(ListView)
    ~ListView() override;

    // The model default items are cloned from (the list holds a reference on it).
    virtual void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    virtual void pushBackDefaultItem();
    virtual void insertDefaultItem(int index);
    // Items already in a tree elsewhere are refused. An index past the end appends.
    virtual void pushBackCustomItem(Widget* item);
    virtual void insertCustomItem(Widget* item, int index);

    // Out-of-range indices do nothing.
    virtual void removeItem(int index);
    virtual void removeLastItem();
    virtual void removeAllItems();

    const RefVector<Widget>& getItems() const { return _items; }
    // Null when out of range.
    Widget* getItem(int index) const;
    // -1 when the widget is not an item here.
    int getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }

    // Lays the items out again; call it after changing an item's size. The items' sizes include their scale.
    virtual void doLayout();

    void setDirection(Direction direction) override;
    void setContentSize(const Size& size) override;

protected:
    ListView() = default;

    // Puts an item into the list at `index` (clamped) and lays out; the virtual operations end here.
    void addItemAt(Widget* item, int index);

private:
    void placeItem(Widget* item, const Vec2& lowerLeft, const Size& size);

    RefVector<Widget> _items;
    Widget* _model = nullptr;
    float _itemsMargin = 0;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
};

} // namespace engine::ui
