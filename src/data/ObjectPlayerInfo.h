#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <utility>

// Any player as this client sees him: a participant of the current race room or a row of a ranking.
class ObjectPlayerInfo : public engine::Ref {
public:
    ~ObjectPlayerInfo() override;

    DATA_PROPERTY(int64_t, memberUID, MemberUID)

protected:
    std::string nickName;

public:
    virtual std::string getNickName() const { return nickName; }
    virtual void setNickName(std::string value) { nickName = std::move(value); }

    DATA_PROPERTY(int, skinID, SkinID)
    DATA_PROPERTY(int, shirtsID, ShirtsID)
    DATA_PROPERTY(int, pantsID, PantsID)
    DATA_PROPERTY(int, hairID, HairID)
    DATA_PROPERTY(int, faceID, FaceID)
    DATA_PROPERTY(int, headID, HeadID)
    DATA_PROPERTY(int, decoID, DecoID)
    // Takes the seven parts of a look (skin, shirt, trousers, hair, face, head, decoration) from a member or
    // another player, as the figures that show him wear them.
    template <class Source> void copyLookFrom(const Source& from) {
        setSkinID(from.getSkinID());
        setShirtsID(from.getShirtsID());
        setPantsID(from.getPantsID());
        setHairID(from.getHairID());
        setFaceID(from.getFaceID());
        setHeadID(from.getHeadID());
        setDecoID(from.getDecoID());
    }
    DATA_PROPERTY(int, distance, Distance)
    DATA_PROPERTY(float, runningSpeed, RunningSpeed)
    DATA_PROPERTY(int64_t, targetTime, TargetTime)
    DATA_PROPERTY(int, lineNumber, LineNumber)
    DATA_PROPERTY(int, rank, Rank)
    DATA_PROPERTY(int64_t, record, Record)
    DATA_PROPERTY(int, isTrackRecord, IsTrackRecord)
    DATA_PROPERTY(int, rewardGold, RewardGold)
    DATA_PROPERTY(int, rewardAddGold, RewardAddGold)
    DATA_PROPERTY(int, goldMedalCount, GoldMedalCount)
    DATA_PROPERTY(int, silverMedalCount, SilverMedalCount)
    DATA_PROPERTY(int, bronzMedalCount, BronzMedalCount)
    DATA_PROPERTY(int, medalPoint, MedalPoint)

public:
    ObjectPlayerInfo();
    ENGINE_CREATE_FUNC(ObjectPlayerInfo)
    bool init();
};
