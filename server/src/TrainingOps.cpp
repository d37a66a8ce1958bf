// Training: starting one, crediting the reported taps and the advertisement, collecting the result and
// finishing at once with gems or training tickets.
#include "ApiService.h"
#include "Rules.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace server {

namespace {

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 60 * kMinuteMs;

// The four lengths the chooser offers and what each trains, in the race's units: speed gained per tap, top
// speed (points per 1/60 s), the gold bonus, booster seconds. Gains grow with the length at the same rate
// per hour; a long training pays off through its better chance of a great success. A 12-hour training is
// worth about one grade-3 item.
struct Course {
    int64_t length;
    float acceleration, maxSpeed, endurance, boosterDuration;
};
constexpr Course kCourses[] = {
    {1 * kHourMs, 0.002f, 0.02f, 0.2f, 0.02f},
    {3 * kHourMs, 0.006f, 0.06f, 0.6f, 0.06f},
    {6 * kHourMs, 0.012f, 0.12f, 1.2f, 0.12f},
    {12 * kHourMs, 0.024f, 0.24f, 2.4f, 0.24f},
};
constexpr float kGreatSuccessFactor = 2.0f;

// Configuration rows: the great-success percentages per length ("10:20:35:50"), and the minutes one gem or
// one ticket finishes early.
constexpr int32_t kGreatSuccessRow = 4, kQuickFinishRow = 7;
// What a watched advertisement takes off; the game sends it together with its unreported taps.
constexpr int64_t kAdvertisementMs = 30 * kMinuteMs;
using rules::kFarMs;
// The game's jackpot flag reads backwards: 0 shows the great-success title, anything else the plain one.
constexpr int32_t kGreatSuccess = 0, kPlainSuccess = 1;
// Quest kinds counted here.
constexpr int32_t kQuestTutorial = 0, kQuestTutorialQuickFinish = 2;
constexpr int32_t kQuestTraining = 2, kQuestTrainingsDone = 1, kQuestTrainingTaps = 2;

constexpr const char* kNoTraining = "진행 중인 훈련이 없습니다.";
constexpr const char* kAlreadyTraining = "이미 훈련 중입니다.";
constexpr const char* kCollectFirst = "끝난 훈련의 결과를 먼저 받아주세요.";
constexpr const char* kUnknownLength = "훈련 시간은 1, 3, 6, 12시간 중에서 선택해주세요.";
constexpr const char* kNotDoneYet = "아직 훈련이 끝나지 않았습니다.";
constexpr const char* kChoosePayment = "보석 또는 훈련권 중 하나를 선택해주세요.";
constexpr const char* kNoQuickFinish = "지금은 훈련을 즉시 완료할 수 없습니다.";
constexpr const char* kPriceChanged = "남은 훈련 시간이 바뀌었습니다.\n다시 시도해 주세요.";
constexpr const char* kNotEnoughTickets = "훈련권이 부족합니다.";

enum class State { Idle, Running, Done };

// A training cut exactly to its end counts as done here: reductions are clamped to the finish, so a strict
// comparison would refuse the very result the last taps earned.
State stateOf(const Member& m, int64_t now) {
    if (m.trainingFinishTime < 0) return State::Idle;
    return rules::trainingRemaining(m, now) > 0 ? State::Running : State::Done;
}

// The course of a stored length: the longest one not longer than it (an unknown length is not a way to
// a better result).
size_t courseOf(int64_t length) {
    size_t index = 0;
    for (size_t i = 0; i < std::size(kCourses); ++i)
        if (kCourses[i].length <= length) index = i;
    return index;
}

// The great-success chance of a course in percent: its entry of the colon-separated list, 0 when the entry
// is missing or not a number.
int32_t greatSuccessPercent(const Tables& tables, size_t course) {
    const std::string list = tables.configString(kGreatSuccessRow);
    size_t begin = 0;
    for (size_t i = 0; i < course; ++i) {
        begin = list.find(':', begin);
        if (begin == std::string::npos) return 0;
        ++begin;
    }
    const size_t end = std::min(list.find(':', begin), list.size());
    int32_t percent = 0;
    const auto parsed = std::from_chars(list.data() + begin, list.data() + end, percent);
    if (parsed.ec != std::errc() || parsed.ptr != list.data() + end) return 0;
    return std::clamp(percent, 0, 100);
}

// A gain as the answer carries it: the shortest decimal that reads back as the same float, so the game's
// narrowing gives exactly the value added to the member.
double asSent(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

// The quest the result popup opens: the first completed by this request. The tutorial's own quests are
// left out; the tutorial shows them on its own card.
struct CompletedQuest {
    int32_t id = -1;
    void count(Context& c, int32_t type, int32_t subType, int32_t amount) {
        const int32_t completed = rules::advanceQuest(c, type, subType, amount);
        const QuestRow* row = completed >= 0 ? c.tables.quest(completed) : nullptr;
        if (id < 0 && row && row->questType != kQuestTutorial) id = completed;
    }
};

// Ends the training with its result: the gains of its course, doubled on a great success. The training is
// idle afterwards.
Outcome finish(Context& c, CompletedQuest& quest, bool atOnce) {
    Member& m = c.member;
    const size_t index = courseOf(m.trainingTotalTime);
    const Course& course = kCourses[index];
    const bool great = rules::randomInt(0, 99) < greatSuccessPercent(c.tables, index);
    const float factor = great ? kGreatSuccessFactor : 1.0f;
    const float acceleration = course.acceleration * factor, maxSpeed = course.maxSpeed * factor,
                endurance = course.endurance * factor, boosterDuration = course.boosterDuration * factor;
    m.acceleration += acceleration;
    m.maxSpeed += maxSpeed;
    m.endurance += endurance;
    m.boosterDuration += boosterDuration;
    m.trainingFinishTime = -1;
    m.trainingTotalTime = -1;
    m.trainingAddTime = 0;
    m.trainingUpdateTime = c.now;

    if (atOnce) quest.count(c, kQuestTutorial, kQuestTutorialQuickFinish, 1);
    quest.count(c, kQuestTraining, kQuestTrainingsDone, 1);
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);

    c.extras.emplace_back("isJackpot", great ? kGreatSuccess : kPlainSuccess);
    c.extras.emplace_back("acceleration", asSent(acceleration));
    c.extras.emplace_back("maxSpeed", asSent(maxSpeed));
    c.extras.emplace_back("endurance", asSent(endurance));
    c.extras.emplace_back("boosterDuration", asSent(boosterDuration));
    if (quest.id >= 0) c.extras.emplace_back("completedQuestID", quest.id);
    return Outcome::ok();
}

Outcome start(Context& c) {
    const int64_t total = c.in.int64("trainingTotalTime");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    Member& m = c.member;
    switch (stateOf(m, c.now)) {
    case State::Running:
        return Outcome::refuse(kAlreadyTraining);
    case State::Done:
        return Outcome::refuse(kCollectFirst);
    case State::Idle:
        break;
    }
    const bool offered = std::any_of(std::begin(kCourses), std::end(kCourses),
                                     [&](const Course& course) { return course.length == total; });
    if (!offered) return Outcome::refuse(kUnknownLength);
    m.trainingTotalTime = total;
    m.trainingAddTime = 0;
    m.trainingFinishTime = c.now + total;
    m.trainingUpdateTime = c.now;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

// The game sends its unreported taps when the player leaves the training tab, and adds the advertisement's
// half hour to them after a video. A report of at least half an hour is taken as the advertisement plus
// taps; only taps count towards the tap quests. A training already done takes the report and credits
// nothing: refusing it would keep the player on the tab, which only leaves after a successful report.
Outcome addTime(Context& c) {
    const int64_t reduction = c.in.int64("trainingAddTime");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    if (stateOf(c.member, c.now) == State::Idle) return Outcome::refuse(kNoTraining);
    const int64_t tapsMs = reduction >= kAdvertisementMs ? reduction - kAdvertisementMs : reduction;
    const int64_t advertisementMs = reduction >= kAdvertisementMs ? kAdvertisementMs : 0;
    // The taps came before the video, so they are credited first.
    const int64_t credited = rules::creditTrainingReduction(c, tapsMs, advertisementMs);
    rules::advanceQuest(c, kQuestTraining, kQuestTrainingTaps, rules::tapsIn(c.member, std::min(tapsMs, credited)));
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

Outcome result(Context& c) {
    const int64_t reduction = c.in.int64("trainingAddTime");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    if (stateOf(c.member, c.now) == State::Idle) return Outcome::refuse(kNoTraining);
    CompletedQuest quest;
    quest.count(c, kQuestTraining, kQuestTrainingTaps,
                rules::tapsIn(c.member, rules::creditTrainingReduction(c, reduction)));
    if (stateOf(c.member, c.now) != State::Done) return Outcome::refuse(kNotDoneYet);
    return finish(c, quest, false);
}

// Finishing at once costs one gem or one ticket per started period of configuration row 7 still left
// (remaining div period + 1). Gems must cover it all; fewer tickets than that take their minutes off and
// the training goes on, with no result in the answer.
Outcome finishAtOnce(Context& c) {
    const int64_t reduction = c.in.int64("trainingAddTime");
    const int32_t useCash = c.in.int32("useCash");
    const int32_t useTicket = c.in.int32("useTicket");
    if (!c.in.ok()) return Outcome::refuse(text::kMalformed);
    const bool byCash = useCash > 0 && useTicket == 0, byTicket = useTicket > 0 && useCash == 0;
    if (!byCash && !byTicket) return Outcome::refuse(kChoosePayment);
    const int32_t minutes = c.tables.configInt(kQuickFinishRow, 0);
    if (minutes <= 0) return Outcome::refuse(kNoQuickFinish);
    Member& m = c.member;
    if (stateOf(m, c.now) == State::Idle) return Outcome::refuse(kNoTraining);

    CompletedQuest quest;
    quest.count(c, kQuestTraining, kQuestTrainingTaps, rules::tapsIn(m, rules::creditTrainingReduction(c, reduction)));
    // The taps just reported may have brought it to its end; what is done costs nothing more.
    if (stateOf(m, c.now) == State::Done) return finish(c, quest, true);

    const int64_t period = static_cast<int64_t>(minutes) * kMinuteMs;
    const int64_t units = rules::trainingRemaining(m, c.now) / period + 1;
    if (byCash) {
        if (units > m.cash) return Outcome::refuse(text::kNotEnoughCash);
        // The game priced it from an older view of the time left.
        if (useCash < units) return Outcome::refuse(kPriceChanged);
        m.cash -= static_cast<int32_t>(units);
        return finish(c, quest, true);
    }
    if (useTicket > m.trainingTicketTime) return Outcome::refuse(kNotEnoughTickets);
    if (useTicket >= units) {
        m.trainingTicketTime -= static_cast<int32_t>(units);
        return finish(c, quest, true);
    }
    // Fewer tickets than periods left, so their minutes never reach past the finish.
    m.trainingTicketTime -= useTicket;
    m.trainingAddTime = std::clamp<int64_t>(m.trainingAddTime, 0, kFarMs) + useTicket * period;
    m.trainingUpdateTime = c.now;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

} // namespace

void registerTrainingOperations(ApiService& service) {
    service.addMemberOperation("protocolTrainingStart", start);
    service.addMemberOperation("protocolTrainingAddTime", addTime);
    service.addMemberOperation("protocolTrainingResult", result);
    service.addMemberOperation("protocolTrainingResultForced", finishAtOnce);
}

} // namespace server
