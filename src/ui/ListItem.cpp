#include "ui/ListItem.h"

void ListItem::onSelect(engine::Touch*, int) {}
