// Opening the gift box's boxes: the three medal boxes and the advertisement box.
#include "ApiService.h"
#include "Boxes.h"
#include "Rules.h"

namespace server {

namespace {

constexpr int32_t kMedalsPerBox = 10;
constexpr int32_t kAdBoxWaitRow = 11; // ms between two advertisement boxes
constexpr int32_t kQuestMedalBox = 4, kQuestMedalBoxesOpened = 1;

constexpr const char* kNotEnoughMedals[] = {"금메달이 부족합니다.", "은메달이 부족합니다.", "동메달이 부족합니다."};
constexpr const char* kTooEarly = "아직 상자를 열 수 없습니다.";
constexpr const char* kNoAdBox = "지금은 상자를 열 수 없습니다.";
constexpr const char* kUnknownBox = "존재하지 않는 상자입니다.";

// 1–3: ten medals of the box's colour (gold, silver, bronze) are spent on it. 4: once per row 11's wait
// since the last (reserveTime1, -1 for never), which it sets.
Outcome giftBoxOpen(Context& c) {
    const int32_t type = c.in.int32("giftBoxType");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    Member& m = c.member;
    if (type >= BOX_GOLD_MEDAL && type <= BOX_BRONZE_MEDAL) {
        int32_t* medals[] = {&m.goldMedalCount, &m.silverMedalCount, &m.bronzeMedalCount};
        int32_t& count = *medals[type - BOX_GOLD_MEDAL];
        if (count < kMedalsPerBox) return Outcome::refuse(kNotEnoughMedals[type - BOX_GOLD_MEDAL]);
        count -= kMedalsPerBox;
        rules::advanceQuest(c, kQuestMedalBox, kQuestMedalBoxesOpened, 1);
    } else if (type == BOX_ADVERTISEMENT) {
        const int64_t wait = c.tables.configInt(kAdBoxWaitRow, -1);
        if (wait < 0) return Outcome::refuse(kNoAdBox);
        // Measured as time since the last opening, so a stored time of any size cannot overflow a sum.
        if (m.reserveTime1 >= 0 && c.now - m.reserveTime1 < wait) return Outcome::refuse(kTooEarly);
        m.reserveTime1 = c.now;
    } else {
        return Outcome::refuse(kUnknownBox);
    }
    if (Outcome opened = openBox(c, type); opened.resultCode != 1) return opened;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

} // namespace

void registerGiftBoxOperations(ApiService& service) {
    service.addMemberOperation("protocolGiftBoxOpen", giftBoxOpen);
}

} // namespace server
