/*
 * Holds the single instance of the reference tables and brings them to their starting state. The
 * constructor runs init(), which marks each server table as version -1, empties it, and fills the
 * colour and tip lists from the constants below. Later, clearEquipDB() empties the four equipment
 * containers together, and getGameTip() draws from the tip list.
 */
#include "data/DataBase.h"

#include "util/CommonUtil.h"

#include <iterator>

namespace {

DataBase* instance = nullptr;

// The position decides the colour code, so inserting or reordering entries changes what existing
// codes mean: {98, 76, 65} at index 2 is code -3.
const engine::Color3B kSkinColors[] = {
    {255, 218, 200}, {255, 200, 171}, {98, 76, 65}, {255, 228, 219}, {255, 189, 176}, {255, 238, 222},
    {255, 214, 171}, {255, 181, 146}, {73, 62, 56}, {255, 201, 132}, {245, 187, 161}, {155, 112, 90},
};

const engine::Color3B kShirtsAndPantsColors[] = {
    {255, 71, 127}, {255, 152, 71}, {255, 228, 71}, {71, 255, 231}, {73, 107, 221}, {255, 255, 255},
    {227, 50, 58},  {164, 227, 50}, {75, 192, 255}, {87, 221, 73},  {167, 71, 255}, {38, 38, 38},
};

const char* const kGameTips[] = {
    "상점 아이템은 일정 시간마다 아이템이 변경돼요.",
    "트레이닝 시간이 길면 더 좋은 결과를 얻을 수 있어요.",
    "트레이닝으로 자신의 캐릭터를 훈련시켜보세요.",
    "트레이닝에서 훈련중일 때 터치하면 시간이 줄어들어요.",
    "캐릭터에서 자신만의 캐릭터를 꾸며보세요.",
    "부스터 게이지는 모아두었다가 다음 대회에서 사용 할 수 있어요.",
    "높은 대회에서 우승 할 수록 상금이 많아져요.",
    "선물함에 선물이 있는지 확인해보세요.",
    "쿠폰은 설정에서 입력할 수 있어요.",
};

// The list in table order and the map under the codes -1, -2, ... -12.
template <size_t N>
void fillColors(const engine::Color3B (&colors)[N], std::vector<engine::Color3B>& list,
                std::map<int, engine::Color3B>& map) {
    list.assign(colors, colors + N);
    map.clear();
    // The index becomes a signed int before the minus, since negating a size_t would wrap around.
    // Index 0 gives -1 and index 11 gives -12.
    for (size_t i = 0; i < N; ++i) map[-static_cast<int>(i + 1)] = colors[i];
}

} // namespace

DataBase* DataBase::getInstance() {
    if (!instance) instance = new DataBase();
    return instance;
}

void DataBase::resetInstanceForTests() {
    delete instance;
    // Without this reset getInstance() would hand out the deleted object.
    instance = nullptr;
}

DataBase::DataBase() {
    init();
}

DataBase::~DataBase() = default;

void DataBase::init() {
    configDBVersion = -1;
    arenaDBVersion = -1;
    equipDBVersion = -1;
    shopDBVersion = -1;
    attendanceRewardDBVersion = -1;
    questDBVersion = -1;
    mapConfigDB.clear();
    listConfigDB.clear();
    mapArenaDB.clear();
    listArenaDB.clear();
    mapEquipDB.clear();
    listEquipDB.clear();
    mapShopDB.clear();
    listShopDB.clear();
    mapAttendanceRewardDB.clear();
    listAttendanceRewardDB.clear();
    mapQuestDB.clear();
    listQuestDB.clear();
    mapListEquipDB.clear();
    // Indexing alone inserts an empty list under the key, so a look-up by type finds an entry even
    // before any equipment has arrived.
    for (int type = 1; type <= 7; ++type) mapListEquipDB[type];
    mapListGradeEquipDB.clear();
    for (int grade = 1; grade <= 5; ++grade) mapListGradeEquipDB[grade];
    fillColors(kSkinColors, listColorCodeSkin, mapColorCodeSkin);
    fillColors(kShirtsAndPantsColors, listColorCodeShirtsAndPants, mapColorCodeShirtsAndPants);
    listGameTip.assign(std::begin(kGameTips), std::end(kGameTips));
}

void DataBase::clearEquipDB() {
    mapEquipDB.clear();
    listEquipDB.clear();
    // Clears the lists inside the map rather than the map, which keeps the keys init() created.
    for (auto& entry : mapListEquipDB) entry.second.clear();
    for (auto& entry : mapListGradeEquipDB) entry.second.clear();
}

std::string DataBase::getGameTip() {
    // Leaving here keeps last from becoming -1 and front() from being called on an empty list.
    if (listGameTip.empty()) return {};
    // The highest valid index, not the count: nine tips give 8.
    const int last = static_cast<int>(listGameTip.size()) - 1;
    const int index = CommonUtil::getRandomMinAndMax(0, last);
    // The random helper is trusted to stay in range, but an index outside would be a read past the list.
    if (index < 0 || index > last) return "Tip! : " + listGameTip.front();
    return "Tip! : " + listGameTip[static_cast<size_t>(index)];
}

void DataBase::loadLocalDB() {}
