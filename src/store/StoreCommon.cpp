/*
 * Small helpers for the store's windows: looking up configuration rows, turning table floats into
 * amounts, refreshing the menu, showing a message, and laying out labels and price rows. They keep
 * no state of their own; each works from its arguments or from the singletons as they stand at the
 * call. Set a label's text first, shrink it with fitLabel if needed, and call centreRow last,
 * since it measures scaled widths.
 */
#include "store/StoreCommon.h"

#include "data/DataBase.h"
#include "data/ObjectConfigDB.h"
#include "engine/Director.h"
#include "engine/scene/Label.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"
#include "ui/MenuHub.h"
#include "util/CommonUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace store {

const char* const kFont = "font/BM-HANNA.ttf";

namespace {
constexpr int64_t kHourMs = 3'600'000;
} // namespace

ObjectConfigDB* configRow(int id) {
    auto& config = *DataBase::getInstance()->getMapConfigDB();
    return config.contains(id) ? config.at(id) : nullptr;
}

int wholeAmount(float value) {
    // The largest float below 2^31; NaN fails both comparisons.
    if (!(value >= 0.0f && value <= 2147483520.0f)) return 0;
    return static_cast<int>(value);
}

void refreshMenuCounters(bool alsoCharacter) {
    MenuHub* menu = MenuHub::running();
    if (!menu) return;
    menu->uppdateGoldCash();
    if (alsoCharacter) menu->updateCharacterInfo();
}

void toast(const std::string& message) {
    GameManager::getInstance()->getLayerToastMessage()->showMessage(message);
}

int64_t addClamped(int64_t a, int64_t b) {
    // The limit is moved rather than the sum tested, because a + b itself could overflow, which is
    // undefined for signed integers. max - b cannot overflow while b > 0, nor min - b while b < 0.
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
    return a + b;
}

std::string remainText(int64_t now, int64_t target) {
    // MM:SS drops whole hours, so a full hour would read "00:00": from an hour on, the hours show.
    if (target >= now && target - now >= kHourMs) return CommonUtil::getTimeRemainDigital(now, target);
    return CommonUtil::getTimeRemainDigitalMMSS(now, target);
}

void centreRow(std::initializer_list<engine::Node*> nodes, float centreX, float y, float gap) {
    float total = 0;
    int count = 0;
    // Null and hidden nodes take neither width nor gap. Both loops must skip the same ones, or the
    // row ends up off centre.
    for (engine::Node* node : nodes) {
        if (!node || !node->isVisible()) continue;
        total += node->getContentSize().width * std::fabs(node->getScaleX());
        ++count;
    }
    if (count == 0) return;
    total += gap * static_cast<float>(count - 1);
    // Widths 40 and 60 with a gap of 10 around centreX 200 total 110: x starts at 145 and the
    // middles land at 165 and 225.
    float x = centreX - total / 2;
    for (engine::Node* node : nodes) {
        if (!node || !node->isVisible()) continue;
        const float width = node->getContentSize().width * std::fabs(node->getScaleX());
        node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        node->setPosition(x + width / 2, y);
        x += width + gap;
    }
}

void fitLabel(engine::Label* label, float width, float height) {
    // Back to full size first, so a label shrunk for a long text can grow again for a shorter one.
    // 200 × 40 into 100 × 30 gives 0.5 and 0.75; the smaller wins.
    label->setScale(1);
    const engine::Size size = label->getContentSize();
    float scale = 1;
    if (size.width > width && size.width > 0) scale = std::min(scale, width / size.width);
    if (height > 0 && size.height > height && size.height > 0) scale = std::min(scale, height / size.height);
    label->setScale(scale);
}

} // namespace store
