// Claiming a quest's reward.
#include "ApiService.h"
#include "Rules.h"

#include <algorithm>
#include <optional>

namespace server {

namespace {

constexpr const char* kNoReward = "받을 수 있는 퀘스트 보상이 없습니다.";
constexpr int32_t kGoldReward = 0;

// Pays the quest waiting for its reward (state 2): gold, gems or an item by its rewardType. The quest is
// then done (3) and the next one of the table is handed out.
Outcome questReward(Context& c) {
    std::optional<MemberQuest> waiting;
    for (const auto& quest : c.quests())
        if (quest.state == 2) {
            waiting = quest;
            break;
        }
    if (!waiting) return Outcome::refuse(kNoReward);
    // A full purse refuses the gold before anything changes, so the reward waits.
    const QuestRow* row = c.tables.quest(waiting->questID);
    Member probe = c.member;
    if (row && row->rewardType == kGoldReward && !rules::addGold(probe, std::max(0, row->rewardAmount)))
        return Outcome::refuse(text::kGoldFull);
    if (!rules::payQuestReward(c, *waiting)) return Outcome::refuse(text::kStorageFailed);
    rules::giveNextQuest(c);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = c.sendQuests = true;
    return Outcome::ok();
}

} // namespace

void registerQuestOperations(ApiService& service) {
    service.addMemberOperation("protocolMemberQuestRewardU", questReward);
}

} // namespace server
