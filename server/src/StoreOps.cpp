// The store: its two boosters, the gem-to-gold exchange, the early refresh of the offer and the
// advertisement's gold.
#include "ApiService.h"
#include "Rules.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace server {

namespace {

// Configuration rows: gold per gem, the tap booster's price factor, the timed booster's price, the refresh
// price, and the advertisement's wait (ms) and gold.
constexpr int32_t kGoldPerGemRow = 3, kTapBoosterRow = 5, kTimedBoosterRow = 6, kRefreshRow = 8, kAdGoldRow = 12;
constexpr int32_t kTapBooster = 1, kTimedBooster = 2;
// The tap booster adds half a second per tap, up to 10 s (a 1-hour training in 360 taps, the last step at
// 190 gems): the training is meant to be timed, not tapped away.
constexpr float kTapStep = 0.5f, kMaxTouchSeconds = 10.0f;
constexpr int64_t kTimedBoosterMs = 30 * 60'000;
// Table values turned into amounts must be whole positive numbers an int holds.
constexpr float kLargestAmount = 2147483520.0f; // the largest float below 2^31

constexpr const char* kUnknownBooster = "존재하지 않는 부스터입니다.";
constexpr const char* kTapBoosterAtMost = "TAP 부스터는 터치당 10초까지만 올릴 수 있습니다.";
constexpr const char* kNotOnSale = "지금은 구매할 수 없습니다.";
constexpr const char* kNoExchange = "지금은 골드로 교환할 수 없습니다.";
constexpr const char* kExchangeAmount = "교환할 보석 개수를 확인해주세요.";
constexpr const char* kNoRefresh = "지금은 보석으로 갱신할 수 없습니다.";
constexpr const char* kNoAdReward = "지금은 광고 보상을 받을 수 없습니다.";

// The member pays `price` gems. Nothing in the store is free: a price below one (a broken table) refuses
// the sale with `notForSale`.
Outcome payCash(Member& m, int64_t price, const char* notForSale) {
    if (price < 1) return Outcome::refuse(notForSale);
    if (price > m.cash) return Outcome::refuse(text::kNotEnoughCash);
    m.cash -= static_cast<int32_t>(price);
    return Outcome::ok();
}

// Gold from a table float: its whole part, or 0 when it is not a positive amount.
int64_t wholeAmount(float value) {
    return value >= 1.0f && value <= kLargestAmount ? static_cast<int64_t>(value) : 0;
}

// A wait as the store shows it, rounded up to the second: minutes and seconds, with hours only when there
// are any.
std::string waitText(int64_t ms) {
    const int64_t seconds = (ms + 999) / 1000;
    char buffer[48];
    if (seconds >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
    return buffer;
}

// 1, the tap booster: 0.5 s more off a training per tap, for row 5's factor × ⌊2 × seconds per tap⌋ gems.
// 2, the timed booster: 30 minutes more of the stronger race booster, for row 6's gems; bought while one is
// in force it extends it and keeps its start, so the store's bar shows the whole stretch.
Outcome buyBooster(Context& c) {
    const int32_t boosterType = c.in.int32("boosterType");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    Member& m = c.member;
    if (boosterType == kTapBooster) {
        const float seconds = m.trainingTouchSeconds;
        if (!(seconds + kTapStep <= kMaxTouchSeconds)) return Outcome::refuse(kTapBoosterAtMost);
        const ConfigRow* row = c.tables.config(kTapBoosterRow);
        const auto steps = static_cast<int64_t>(std::max(0.0f, 2.0f * seconds));
        if (Outcome paid = payCash(m, row ? row->configInt * steps : 0, kNotOnSale); paid.resultCode != 1) return paid;
        m.trainingTouchSeconds = seconds + kTapStep;
    } else if (boosterType == kTimedBooster) {
        const ConfigRow* row = c.tables.config(kTimedBoosterRow);
        if (Outcome paid = payCash(m, row ? wholeAmount(row->configFloat) : 0, kNotOnSale); paid.resultCode != 1)
            return paid;
        if (m.boostBoosterFinishTime <= c.now) m.boostBoosterStartTime = c.now;
        m.boostBoosterFinishTime = std::max(c.now, m.boostBoosterFinishTime) + kTimedBoosterMs;
    } else {
        return Outcome::refuse(kUnknownBooster);
    }
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

// Gems into gold at row 3's rate.
Outcome exchangeCashToGold(Context& c) {
    const int32_t cash = c.in.int32("cash");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    if (cash < 1) return Outcome::refuse(kExchangeAmount);
    const int32_t rate = c.tables.configInt(kGoldPerGemRow, 0);
    if (rate < 1) return Outcome::refuse(kNoExchange);
    Member& m = c.member;
    if (cash > m.cash) return Outcome::refuse(text::kNotEnoughCash);
    if (!rules::addGold(m, static_cast<int64_t>(cash) * rate)) return Outcome::refuse(text::kGoldFull);
    m.cash -= cash;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

// The store's offer lives on the device; the server only takes row 8's gems for renewing it early.
Outcome shopRefresh(Context& c) {
    const ConfigRow* row = c.tables.config(kRefreshRow);
    if (Outcome paid = payCash(c.member, row ? row->configInt : 0, kNoRefresh); paid.resultCode != 1) return paid;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

// Gold for a watched advertisement, once per row 12's wait since the last (reserveTime2, -1 for never).
Outcome arenaGoldAd(Context& c) {
    const ConfigRow* row = c.tables.config(kAdGoldRow);
    const int64_t gold = row ? wholeAmount(row->configFloat) : 0;
    if (gold < 1 || row->configInt < 0) return Outcome::refuse(kNoAdReward);
    Member& m = c.member;
    const int64_t wait = row->configInt;
    // Measured as time since the last reward, so a stored time of any size cannot overflow a sum.
    if (m.reserveTime2 >= 0 && c.now - m.reserveTime2 < wait)
        return Outcome::refuse(waitText(wait - (c.now - m.reserveTime2)) + " 이후 골드를 획득 할 수 있습니다.");
    if (!rules::addGold(m, gold)) return Outcome::refuse(text::kGoldFull);
    m.reserveTime2 = c.now;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

} // namespace

void registerStoreOperations(ApiService& service) {
    service.addMemberOperation("protocolBuyBooster", buyBooster);
    service.addMemberOperation("protocolExchangeCashToGold", exchangeCashToGold);
    service.addMemberOperation("protocolShopRefresh", shopRefresh);
    service.addMemberOperation("protocolArenaGoldAdU", arenaGoldAd);
}

} // namespace server
