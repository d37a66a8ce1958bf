#pragma once

// The gift tab and the medal box inside a real menu scene, against the stub API peer, stepped frame by frame;
// a host whose rewarded video the test finishes itself.
#include "ui/MenuScreenTest.h"

#include "data/ObjectEquipDB.h"
#include "engine/scene/Sprite.h"
#include "host/HostServices.h"
#include "rewards/LayerPopUpMedalBox.h"
#include "rewards/NodeGiftBox.h"
#include "rewards/NodeListItemGiftBox.h"
#include "ui/ScrollListView.h"

#include <memory>
#include <string>

// A host with one advertisement network: it records the videos asked for; the test reports them finished.
class VideoHost : public HostServices {
public:
    explicit VideoHost(bool available, int* shown) : available(available), shown(shown) {}
    bool isCanShowAdMobAd() override { return available; }
    void showAdmobVideoAd() override { ++*shown; }

private:
    bool available;
    int* shown;
};

class GiftBoxTest : public MenuScreenTest {
protected:
    static constexpr int64_t kCoolDown = 4 * 3'600'000;
    // Each a frame past its time: the dialog's 0.1 s opening; a button's 0.03 s shrink and growth; the video's
    // 0.2 s deferral.
    static constexpr int kOpeningFrames = 7;
    static constexpr int kPressFrames = 5;
    static constexpr int kVideoFrames = 13;

    void SetUp() override {
        MenuScreenTest::SetUp();
        app()->resetHostBridgeForTests();
        member()->setGold(100);
        member()->setCash(5);
        member()->setReserveTime1(-1);
        member()->setGoldMedalCount(0);
        member()->setSilverMedalCount(0);
        member()->setBronzeMedalCount(0);
        config(NodeGiftBox::kConfigAdBoxCoolDown, static_cast<int>(kCoolDown));
        equip(1, 6, "야구 모자");
        equip(54, 2, "줄무늬 티셔츠");
    }
    void TearDown() override {
        HostServices::install(nullptr);
        app()->resetHostBridgeForTests();
        MenuScreenTest::TearDown();
    }

    // An equipment row as the merge makes it: hair, face, head and deco get their picture's centre.
    static void equip(int id, int type, const char* name) {
        auto* row = ObjectEquipDB::create();
        row->setEquipID(id);
        row->setEquipType(type);
        row->setEquipGrade(1);
        row->setEquipName(name);
        if (type >= 4)
            row->setCenterOfTexture(
                CommonUtil::getAnchorTextureCenterCached("sprite/character/" + std::to_string(id) + ".png"));
        db()->getMapEquipDB()->insert(id, row);
    }

    // Videos on offer or not; `videosShown` counts those asked for.
    void installHost(bool videos) { HostServices::install(std::make_unique<VideoHost>(videos, &videosShown)); }

    // The menu, through its arrival, on the gift tab whose mail list came back as `mails` (a JSON array).
    NodeGiftBox* open(const std::string& mails = "[]") {
        arriveAtMenu();
        server.setAnswer(R"({"resultCode":1,"resultMessage":"","listMemberMail":)" + mails + "}");
        menu->updateBottomMenuType(LayerMenu::kTabGift);
        settle();
        server.setAnswer(kDone);
        frames(1);
        seen = server.getBodies().size();
        return menu->getNodeGiftBox();
    }

    // One mail as the server sends it.
    static std::string mail(int64_t uid, int giftType, int amount, int reserveInt = 0, int64_t sender = -1,
                            const char* message = "선물입니다", int days = 7) {
        return R"({"mailUID":)" + std::to_string(uid) + R"(,"recvMemberUID":77,"sendMemberUID":)" +
               std::to_string(sender) + R"(,"sendNickname":"","message":")" + message + R"(","giftType":)" +
               std::to_string(giftType) + R"(,"amount":)" + std::to_string(amount) + R"(,"reserveInt":)" +
               std::to_string(reserveInt) + R"(,"reserveLong":0,"reserveString":"","expiredate":)" +
               std::to_string(days) + "}";
    }

    static std::string toastText() { return toastOr("(none)"); }
    static std::string dialogText() {
        return dialog()->getState() == LayerPopUpBase::kStateClosed ? "(none)"
                                                                    : dialog()->getLabelMessage()->getString();
    }
    LayerPopUpMedalBox* medalBox() const { return menu->getLayerPopUpMedalBox(); }

    int videosShown = 0;
};
