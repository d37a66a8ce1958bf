/*
 * Ties each column name to the Member field behind it, so code can walk a member row without
 * naming its fields. The field's type is carried by the variant and resolved with std::visit, as
 * differs() does. changedColumns() and memberColumnList() both go through the table in its order,
 * so the n-th name in the list text belongs to the n-th entry.
 */
#pragma once

// The member row's columns, in one list used by both stores for the schema, the reads and the writes.
#include "Store.h"

#include <string>
#include <variant>
#include <vector>

namespace server::columns {

using Field = std::variant<int32_t Member::*, int64_t Member::*, float Member::*, std::string Member::*>;
// The name goes into the column list as it stands, and a Member field of a type outside the four
// in Field cannot be listed.
struct Column {
    const char* name;
    Field field;
};
// memberUID has no entry, so a change to it alone does not show in changedColumns().
inline const Column kMemberColumns[] = {
    {"account_type", &Member::accountType},
    {"account_id", &Member::accountID},
    {"member_grade", &Member::memberGrade},
    {"nickname", &Member::nickname},
    {"cash", &Member::cash},
    {"gold", &Member::gold},
    {"gender", &Member::gender},
    {"acceleration", &Member::acceleration},
    {"max_speed", &Member::maxSpeed},
    {"endurance", &Member::endurance},
    {"booster_duration", &Member::boosterDuration},
    {"skin_id", &Member::skinID},
    {"shirts_id", &Member::shirtsID},
    {"pants_id", &Member::pantsID},
    {"hair_id", &Member::hairID},
    {"face_id", &Member::faceID},
    {"head_id", &Member::headID},
    {"deco_id", &Member::decoID},
    {"training_total_time", &Member::trainingTotalTime},
    {"training_add_time", &Member::trainingAddTime},
    {"training_finish_time", &Member::trainingFinishTime},
    {"training_update_time", &Member::trainingUpdateTime},
    {"training_touch_seconds", &Member::trainingTouchSeconds},
    {"training_ticket_time", &Member::trainingTicketTime},
    {"booster_max", &Member::boosterMax},
    {"booster_current", &Member::boosterCurrent},
    {"boost_booster_start_time", &Member::boostBoosterStartTime},
    {"boost_booster_finish_time", &Member::boostBoosterFinishTime},
    {"attendance", &Member::attendance},
    {"attendance_reward", &Member::attendanceReward},
    {"last_attendance_date", &Member::lastAttendanceDate},
    {"gold_medal_count", &Member::goldMedalCount},
    {"silver_medal_count", &Member::silverMedalCount},
    {"bronze_medal_count", &Member::bronzeMedalCount},
    {"reserve_time1", &Member::reserveTime1},
    {"reserve_time2", &Member::reserveTime2},
    {"reserve_time3", &Member::reserveTime3},
    {"reserve_time4", &Member::reserveTime4},
    {"reserve_time5", &Member::reserveTime5},
    {"platform_code", &Member::platformCode},
    {"device_ctn", &Member::deviceCtn},
    {"device_model", &Member::deviceModel},
    {"os_version", &Member::osVersion},
    {"app_version", &Member::appVersion},
    {"created_at", &Member::createdAt},
    {"last_login_at", &Member::lastLoginAt},
};

// Whether the column holds different values in the two rows.
inline bool differs(const Column& column, const Member& a, const Member& b) {
    // Strings compare by content. A float NaN is unequal even to itself, so such a column counts
    // as changed each time.
    return std::visit([&](auto pointer) { return !(a.*pointer == b.*pointer); }, column.field);
}

// The columns in which `member` differs from `before`: what an update writes.
inline std::vector<const Column*> changedColumns(const Member& member, const Member& before) {
    // The pointers lead into the static table and stay valid while the program runs; equal rows
    // give an empty vector.
    std::vector<const Column*> changed;
    for (const Column& c : kMemberColumns)
        if (differs(c, member, before)) changed.push_back(&c);
    return changed;
}

inline const std::string& memberColumnList() {
    // Built once, on the first call; the language makes that initialisation thread-safe, and later
    // calls return the same string.
    static const std::string list = [] {
        std::string l;
        for (const Column& c : kMemberColumns) {
            if (!l.empty()) l += ", ";
            l += c.name;
        }
        return l;
    }();
    return list;
}

} // namespace server::columns
