#pragma once

#include "data/DataProperty.h"
#include "data/ObjectMemberArena.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectMemberEquip.h"
#include "data/ObjectMemberMail.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectPlayerInfo.h"
#include "engine/base/RefMap.h"
#include "engine/base/RefVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Everything the client knows about the logged-in player during a run: the member record, the lists the API
// server sends, the race room, the local settings and flags, and values handed from one screen to the next.
// It also loads and saves the five small files of the writable folder. Created on first use, never destroyed.
class UserData final {
public:
    static UserData* getInstance();
    // Tests only: destroys the instance so that the next getInstance() builds a fresh one.
    static void resetInstanceForTests();

    // Saved in optionData.dat.
    DATA_PROPERTY(bool, sndVolume, SndVolume)
    DATA_PROPERTY(bool, mscVolume, MscVolume)
    DATA_PROPERTY(bool, flagVib, FlagVib)
    DATA_PROPERTY(bool, isShowAd, IsShowAd)
    // The fifth byte of the option file: the settings' notification switch turned off. False (on) until the
    // player switches it, so a new file holds the same bytes as before the switch was kept.
    DATA_PROPERTY(bool, isPushOff, IsPushOff)
    // Saved in policyData.dat.
    DATA_PROPERTY(bool, isAgreePolicy, IsAgreePolicy)
    // Saved in gameData.dat.
    DATA_PROPERTY(int, saveFileVersion, SaveFileVersion)
    DATA_PROPERTY_TEXT(applicationVersion, ApplicationVersion)
    // The local date of the last save, yyyymmdd.
    DATA_PROPERTY(int, recentSavedTime, RecentSavedTime)
    // Milliseconds taken off the training by taps, not yet acknowledged by the server.
    DATA_PROPERTY(int64_t, TPAddTime, TPAddTime)
    DATA_PROPERTY(float, boosterGauage, BoosterGauage)
    // Server time (milliseconds) of the last store refresh.
    DATA_PROPERTY(int64_t, storeRefreshTime, StoreRefreshTime)
    // Saved in reviewData.dat.
    DATA_PROPERTY(bool, isReview, IsReview)
    DATA_PROPERTY(bool, reserveBool1, ReserveBool1)
    DATA_PROPERTY(bool, reserveBool2, ReserveBool2)
    DATA_PROPERTY(bool, reserveBool3, ReserveBool3)
    DATA_PROPERTY(bool, reserveBool4, ReserveBool4)
    DATA_PROPERTY(bool, reserveBool5, ReserveBool5)
    // Not saved from here on. Tutorial stage: 0 first stage, 1 race started, 2 race over, 3 finished.
    DATA_PROPERTY(int, tutorialState, TutorialState)
    DATA_PROPERTY(bool, isShowBoard, IsShowBoard)

public:
    // The three records below are retained by UserData; a setter releases the record it replaces.
    virtual ObjectMemberData* getObjectMemberData() const { return objectMemberData; }
    virtual void setObjectMemberData(ObjectMemberData* value);
    virtual ObjectPlayerInfo* getMyMedalRank() const { return myMedalRank; }
    virtual void setMyMedalRank(ObjectPlayerInfo* value);
    virtual ObjectPlayerInfo* getPreMyMedalRank() const { return preMyMedalRank; }
    virtual void setPreMyMedalRank(ObjectPlayerInfo* value);

    DATA_PROPERTY(int, isJackpot, IsJackpot)
    // What the last training result gained.
    DATA_PROPERTY(float, TPAcceleration, TPAcceleration)
    DATA_PROPERTY(float, TPMaxSpeed, TPMaxSpeed)
    DATA_PROPERTY(float, TPEndurance, TPEndurance)
    DATA_PROPERTY(float, TPBoosterDuration, TPBoosterDuration)
    // The contents of the opened medal box.
    DATA_PROPERTY(int, medalBoxCash, MedalBoxCash)
    DATA_PROPERTY(int, medalBoxGold, MedalBoxGold)
    DATA_PROPERTY(int, medalBoxTrainingTicket, MedalBoxTrainingTicket)
    DATA_PROPERTY(int, medalBoxEquipID, MedalBoxEquipID)
    // Server times (milliseconds) from the race server.
    DATA_PROPERTY(int64_t, readyTime, ReadyTime)
    DATA_PROPERTY(int64_t, trackRecord, TrackRecord)
    // Race login: 0 random matching, 1 create a friends' room, 2 join one.
    DATA_PROPERTY(int, loginType, LoginType)
    DATA_PROPERTY(int, arenaID, ArenaID)
    DATA_PROPERTY(int, createArenaID, CreateArenaID)
    DATA_PROPERTY_TEXT(roomName, RoomName)
    // A quest just completed, for the menu to show once; -1 for none.
    DATA_PROPERTY(int, completedQuestID, CompletedQuestID)

public:
    using RankIndex = std::map<int, engine::RefVector<ObjectPlayerInfo>>;

    std::vector<int>* getVectorScheduledPush() { return vectorScheduledPush.get(); }
    // The store's six slots: the equipment ID on offer (-1 for none) and whether it was bought.
    std::vector<int>* getListStoreEquipID() { return listStoreEquipID.get(); }
    std::vector<bool>* getListStoreEquipPurchase() { return listStoreEquipPurchase.get(); }
    std::vector<std::string>* getListTicker() { return listTicker.get(); }
    engine::RefMap<int64_t, ObjectMemberMail>* getMapMemberMail() { return mapMemberMail.get(); }
    engine::RefVector<ObjectMemberMail>* getListMemberMail() { return listMemberMail.get(); }
    engine::RefMap<int, ObjectMemberArena>* getMapMemberArena() { return mapMemberArena.get(); }
    engine::RefVector<ObjectMemberArena>* getListMemberArena() { return listMemberArena.get(); }
    engine::RefMap<int, ObjectMemberEquip>* getMapMemberEquip() { return mapMemberEquip.get(); }
    engine::RefVector<ObjectMemberEquip>* getListMemberEquip() { return listMemberEquip.get(); }
    // Race ranking per arena, in arena order.
    RankIndex* getMapListMemberRank() { return mapListMemberRank.get(); }
    // The member's own place and record per arena.
    engine::RefMap<int, ObjectPlayerInfo>* getMapListMyRank() { return mapListMyRank.get(); }
    engine::RefVector<ObjectPlayerInfo>* getListMemberMedalRank() { return listMemberMedalRank.get(); }
    engine::RefVector<ObjectPlayerInfo>* getListPreMemberMedalRank() { return listPreMemberMedalRank.get(); }
    engine::RefMap<int, ObjectMemberQuest>* getMapMemberQuest() { return mapMemberQuest.get(); }
    engine::RefVector<ObjectMemberQuest>* getListMemberQuest() { return listMemberQuest.get(); }
    // The race room, the member included, by memberUID; and the players announced as entering or leaving,
    // waiting for the race screen.
    engine::RefMap<int64_t, ObjectPlayerInfo>* getMapRoomPlayerInfo() { return mapRoomPlayerInfo.get(); }
    engine::RefVector<ObjectPlayerInfo>* getListRoomPlayerInfo() { return listRoomPlayerInfo.get(); }
    engine::RefVector<ObjectPlayerInfo>* getListInPlayerInfo() { return listInPlayerInfo.get(); }
    engine::RefVector<ObjectPlayerInfo>* getListOutPlayerInfo() { return listOutPlayerInfo.get(); }

    // The files of the writable folder. A load whose file is missing writes it from the current values; a
    // file cut short or damaged is read as far as it holds whole values, and the fields after that keep
    // their values. A file that cannot be written is skipped.
    void saveGameData();
    void loadGameData();
    void saveOptionData();
    void loadOptionData();
    void savePolicyData();
    void loadPolicyData();
    void saveIsFirstData();
    void loadIsFirstData();
    void saveScheduledPushData();
    void loadScheduledPushData();

private:
    UserData();
    ~UserData();
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;
    void init();

    ObjectMemberData* objectMemberData = nullptr;
    ObjectPlayerInfo* myMedalRank = nullptr;
    ObjectPlayerInfo* preMyMedalRank = nullptr;

    std::unique_ptr<std::vector<int>> vectorScheduledPush;
    std::unique_ptr<std::vector<int>> listStoreEquipID;
    std::unique_ptr<std::vector<bool>> listStoreEquipPurchase;
    std::unique_ptr<std::vector<std::string>> listTicker;
    std::unique_ptr<engine::RefMap<int64_t, ObjectMemberMail>> mapMemberMail;
    std::unique_ptr<engine::RefVector<ObjectMemberMail>> listMemberMail;
    std::unique_ptr<engine::RefMap<int, ObjectMemberArena>> mapMemberArena;
    std::unique_ptr<engine::RefVector<ObjectMemberArena>> listMemberArena;
    std::unique_ptr<engine::RefMap<int, ObjectMemberEquip>> mapMemberEquip;
    std::unique_ptr<engine::RefVector<ObjectMemberEquip>> listMemberEquip;
    std::unique_ptr<RankIndex> mapListMemberRank;
    std::unique_ptr<engine::RefMap<int, ObjectPlayerInfo>> mapListMyRank;
    std::unique_ptr<engine::RefVector<ObjectPlayerInfo>> listMemberMedalRank;
    std::unique_ptr<engine::RefVector<ObjectPlayerInfo>> listPreMemberMedalRank;
    std::unique_ptr<engine::RefMap<int, ObjectMemberQuest>> mapMemberQuest;
    std::unique_ptr<engine::RefVector<ObjectMemberQuest>> listMemberQuest;
    std::unique_ptr<engine::RefMap<int64_t, ObjectPlayerInfo>> mapRoomPlayerInfo;
    std::unique_ptr<engine::RefVector<ObjectPlayerInfo>> listRoomPlayerInfo;
    std::unique_ptr<engine::RefVector<ObjectPlayerInfo>> listInPlayerInfo;
    std::unique_ptr<engine::RefVector<ObjectPlayerInfo>> listOutPlayerInfo;
};
