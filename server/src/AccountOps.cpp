// The terms, the login, the member's data, the registration and the end of the tutorial.
#include "ApiService.h"
#include "Rankings.h"
#include "Rules.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

constexpr int32_t kTutorialQuests[] = {1, 2};
constexpr int32_t kMaleHair = 12, kFemaleHair = 9, kStartingFace = 14;

// Dotted version numbers compared part by part ("0.1.10" is newer than "0.1.9"); a part keeps at most nine
// digits, so no version text can overflow it.
bool olderThan(const std::string& version, const std::string& minimum) {
    auto part = [](const std::string& text, size_t& at) {
        long value = 0;
        int digits = 0;
        for (; at < text.size() && text[at] != '.'; ++at)
            if (isdigit(static_cast<unsigned char>(text[at])) && digits < 9)
                value = value * 10 + (text[at] - '0'), ++digits;
        ++at; // the dot
        return value;
    };
    size_t a = 0, b = 0;
    while (a < version.size() || b < minimum.size()) {
        const long x = part(version, a), y = part(minimum, b);
        if (x != y) return x < y;
    }
    return false;
}

Outcome terms(Context& c) {
    c.sendMember = false;
    c.extras.emplace_back("tos", c.tables.termsOfService());
    c.extras.emplace_back("top", c.tables.privacyPolicy());
    return Outcome::ok();
}

Outcome login(Context& c) {
    const int32_t accountType = c.in.int32("accountType");
    const std::string accountID = c.in.string("accountID");
    const int32_t platformCode = c.in.int32("platformCode");
    const int64_t deviceCtn = c.in.int64("deviceCtn");
    const std::string deviceModel = c.in.string("deviceModel");
    const std::string osVersion = c.in.string("osVersion");
    const std::string appVersion = c.in.string("appVersion");
    const int64_t reduction = c.in.has("trainingAddTime") ? c.in.int64("trainingAddTime") : 0;
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    // The account is the device: a login names its own device and no other.
    if (accountID.empty() || accountID.size() > 128 || accountID != c.in.string("deviceID"))
        return Outcome::refuse(text::kNotYourAccount);
    if (olderThan(appVersion, c.options.minimumAppVersion)) {
        c.extras.emplace_back("downLoadURL", c.options.downloadURL);
        return {2, "새로운 버전이 나왔습니다.\\n업데이트 후 이용해 주세요."};
    }

    auto found = c.store.findMemberByAccount(accountType, accountID);
    if (found) {
        c.loadMember(std::move(*found));
    } else {
        c.member = rules::newMember(c.now);
        c.member.accountType = accountType;
        c.member.accountID = accountID;
        if (!c.store.insertMember(c.member)) return Outcome::refuse(text::kStorageFailed);
        for (const ArenaRow& arena : c.tables.arenas())
            if (!c.store.putArena(c.member.memberUID, MemberArena{arena.arenaID, 0, 0, 0, 0, 0}))
                return Outcome::refuse(text::kStorageFailed);
        for (int32_t questID : kTutorialQuests)
            if (c.tables.quest(questID) && !c.putQuest(MemberQuest{questID, 0, 1}))
                return Outcome::refuse(text::kStorageFailed);
    }
    c.hasMember = true;

    rules::countAttendance(c.member, c.now);
    // The first login of a day pays the medal rankings of the days before (to everybody ranked).
    if (!rankings::settleMedalDays(c.store, c.now)) return Outcome::refuse(text::kStorageFailed);
    // Taps the device kept while it was away; they count for the tap quests like any others.
    rules::advanceQuest(c, 2, 2, rules::tapsIn(c.member, rules::creditTrainingReduction(c, reduction)));
    c.member.platformCode = platformCode;
    c.member.deviceCtn = deviceCtn;
    c.member.deviceModel = deviceModel.substr(0, 128);
    c.member.osVersion = osVersion.substr(0, 64);
    c.member.appVersion = appVersion.substr(0, 32);
    c.member.lastLoginAt = c.now;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);

    c.sendMails = c.sendArenas = c.sendEquip = c.sendQuests = c.sendTicker = true;
    return Outcome::ok();
}

Outcome memberData(Context& c) {
    c.sendArenas = c.sendQuests = true;
    return Outcome::ok();
}

Outcome registration(Context& c) {
    const int32_t gender = c.in.int32("gender");
    const int32_t shirtsID = c.in.int32("shirtsID");
    const int32_t pantsID = c.in.int32("pantsID");
    const std::string nickname = c.in.string("nickname");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    if (c.member.memberGrade != 0) return Outcome::refuse("이미 등록된 캐릭터입니다.");
    if (gender != 0 && gender != 1) return Outcome::refuse("성별을 선택해주세요.");
    if (shirtsID < -12 || shirtsID > -1 || pantsID < -12 || pantsID > -1) return Outcome::refuse(text::kMalformed);
    if (!rules::isValidNickname(nickname))
        return Outcome::refuse("닉네임은 한글 6자, 영문 12자 까지 입력 가능합니다.(특수문자 불가능)");
    if (c.store.isNicknameTaken(nickname, c.member.memberUID)) return Outcome::refuse("이미 사용중인 닉네임입니다.");

    Member& m = c.member;
    m.nickname = nickname;
    m.gender = gender;
    m.shirtsID = shirtsID;
    m.pantsID = pantsID;
    m.skinID = -1;
    m.hairID = gender == 0 ? kMaleHair : kFemaleHair;
    m.faceID = kStartingFace;
    m.memberGrade = 1;
    for (int32_t item : {m.hairID, m.faceID})
        if (c.tables.equip(item) && rules::ownedLevel(c, item) == 0 && !rules::grantItem(c, item, 1))
            return Outcome::refuse(text::kStorageFailed);
    // The tutorial race that follows has no request of its own: registering finishes the first quest and
    // pays its reward (the rabbit headband), which the tutorial then has the player wear.
    for (const MemberQuest quest : std::vector<MemberQuest>(c.quests()))
        if (quest.questID == kTutorialQuests[0] && quest.state < 3 && !rules::payQuestReward(c, quest))
            return Outcome::refuse(text::kStorageFailed);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = c.sendQuests = true;
    return Outcome::ok();
}

Outcome tutorialClear(Context& c) {
    if (c.member.memberGrade < 1) return Outcome::refuse("캐릭터를 먼저 등록해주세요.");
    if (c.member.memberGrade >= 2) return Outcome::refuse("이미 튜토리얼을 완료했습니다.");
    c.member.memberGrade = 2;
    // The second tutorial quest (finishing a training at once) pays out here, whatever its count says:
    // the tutorial is over.
    for (const MemberQuest quest : std::vector<MemberQuest>(c.quests()))
        if (quest.questID == kTutorialQuests[1] && quest.state < 3 && !rules::payQuestReward(c, quest))
            return Outcome::refuse(text::kStorageFailed);
    rules::giveNextQuest(c);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendEquip = c.sendQuests = true;
    return Outcome::ok();
}

} // namespace

void registerAccountOperations(ApiService& service) {
    service.addOpenOperation("protocolTermsR", terms, ApiService::Access::READ);
    service.addOpenOperation("protocolLogin", login);
    service.addMemberOperation("protocolMemberDataR", memberData, ApiService::Access::READ);
    service.addMemberOperation("protocolMemberDataNicknameGenderU", registration);
    service.addMemberOperation("protocolMemberDataTutorialClearU", tutorialClear);
}

} // namespace server
