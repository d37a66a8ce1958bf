#pragma once

#include "data/DataProperty.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectAttendanceRewardDB.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectQuestDB.h"
#include "data/ObjectShopDB.h"
#include "engine/base/Color.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"

#include <map>
#include <string>
#include <vector>

// The game's reference tables: the six tables the API server delivers with their versions (each a map by key
// plus a list in the server's order), two more indexes of the equipment, and the fixed colour and tip tables.
// Nothing is stored on the device: every run starts with empty tables at version -1, so the first request
// brings them all. Created on first use, never destroyed.
class DataBase final {
public:
    static DataBase* getInstance();
    // Tests only: destroys the instance so that the next getInstance() builds a fresh one.
    static void resetInstanceForTests();

    DATA_PROPERTY(int, configDBVersion, ConfigDBVersion)
    DATA_PROPERTY(int, arenaDBVersion, ArenaDBVersion)
    DATA_PROPERTY(int, equipDBVersion, EquipDBVersion)
    DATA_PROPERTY(int, shopDBVersion, ShopDBVersion)
    DATA_PROPERTY(int, attendanceRewardDBVersion, AttendanceRewardDBVersion)
    DATA_PROPERTY(int, questDBVersion, QuestDBVersion)

public:
    using EquipIndex = std::map<int, engine::RefVector<ObjectEquipDB>>;

    engine::RefMap<int, ObjectConfigDB>* getMapConfigDB() { return &mapConfigDB; }
    engine::RefVector<ObjectConfigDB>* getListConfigDB() { return &listConfigDB; }
    engine::RefMap<int, ObjectArenaDB>* getMapArenaDB() { return &mapArenaDB; }
    engine::RefVector<ObjectArenaDB>* getListArenaDB() { return &listArenaDB; }
    engine::RefMap<int, ObjectEquipDB>* getMapEquipDB() { return &mapEquipDB; }
    engine::RefVector<ObjectEquipDB>* getListEquipDB() { return &listEquipDB; }
    engine::RefMap<std::string, ObjectShopDB>* getMapShopDB() { return &mapShopDB; }
    engine::RefVector<ObjectShopDB>* getListShopDB() { return &listShopDB; }
    engine::RefMap<int, ObjectAttendanceRewardDB>* getMapAttendanceRewardDB() { return &mapAttendanceRewardDB; }
    engine::RefVector<ObjectAttendanceRewardDB>* getListAttendanceRewardDB() { return &listAttendanceRewardDB; }
    engine::RefMap<int, ObjectQuestDB>* getMapQuestDB() { return &mapQuestDB; }
    engine::RefVector<ObjectQuestDB>* getListQuestDB() { return &listQuestDB; }

    // Equipment by type (keys 1 to 7, look-slot order) and by grade (keys 1 to 5); every key is always there.
    EquipIndex* getMapListEquipDB() { return &mapListEquipDB; }
    EquipIndex* getMapListGradeEquipDB() { return &mapListGradeEquipDB; }
    // Empties the equipment map, its list and the lists of both indexes, whose keys stay: a response that
    // carries the equipment table replaces it whole.
    void clearEquipDB();

    // Colour codes -1 to -12: the list holds the colour of code -(i + 1) at position i.
    std::vector<engine::Color3B>* getListColorCodeSkin() { return &listColorCodeSkin; }
    std::map<int, engine::Color3B>* getMapColorCodeSkin() { return &mapColorCodeSkin; }
    std::vector<engine::Color3B>* getListColorCodeShirtsAndPants() { return &listColorCodeShirtsAndPants; }
    std::map<int, engine::Color3B>* getMapColorCodeShirtsAndPants() { return &mapColorCodeShirtsAndPants; }

    std::vector<std::string>* getListGameTip() { return &listGameTip; }
    // "Tip! : " and one tip drawn at random; empty when there are no tips.
    std::string getGameTip();

    // Nothing is kept on the device; start-up calls it all the same.
    void loadLocalDB();

private:
    DataBase();
    ~DataBase();
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;
    void init();

    engine::RefMap<int, ObjectConfigDB> mapConfigDB;
    engine::RefVector<ObjectConfigDB> listConfigDB;
    engine::RefMap<int, ObjectArenaDB> mapArenaDB;
    engine::RefVector<ObjectArenaDB> listArenaDB;
    engine::RefMap<int, ObjectEquipDB> mapEquipDB;
    engine::RefVector<ObjectEquipDB> listEquipDB;
    engine::RefMap<std::string, ObjectShopDB> mapShopDB;
    engine::RefVector<ObjectShopDB> listShopDB;
    engine::RefMap<int, ObjectAttendanceRewardDB> mapAttendanceRewardDB;
    engine::RefVector<ObjectAttendanceRewardDB> listAttendanceRewardDB;
    engine::RefMap<int, ObjectQuestDB> mapQuestDB;
    engine::RefVector<ObjectQuestDB> listQuestDB;
    EquipIndex mapListEquipDB;
    EquipIndex mapListGradeEquipDB;
    std::vector<engine::Color3B> listColorCodeSkin;
    std::map<int, engine::Color3B> mapColorCodeSkin;
    std::vector<engine::Color3B> listColorCodeShirtsAndPants;
    std::map<int, engine::Color3B> mapColorCodeShirtsAndPants;
    std::vector<std::string> listGameTip;
};
