// The gift tab: the medal boxes by their counts, the advertisement box around the end of its cool-down, the
// mail rows, and receiving a mail.
#include "GiftBoxTest.h"

#include "engine/scene/ProgressTimer.h"

using engine::Color3B;
using engine::Vec2;

namespace {

const Color3B kGrey(128, 128, 128);
constexpr int64_t kNow = 1'800'000'000'000;

bool isGrey(engine::Sprite* box) {
    return box->getColor() == kGrey;
}

} // namespace

TEST_F(GiftBoxTest, TheMedalBoxesFollowTheirCountsAndOpenOnlyWithTen) {
    NodeGiftBox* page = open();
    struct Case {
        const char* name;
        int gold, silver, bronze;
        int type;
        const char* label;
        float gauge;
        const char* refused; // the toast, or null when the box opens
    };
    const Case cases[] = {
        {"nine gold", 9, 0, 0, NodeGiftBox::kBoxGold, "9/10", 90, "금메달이 부족합니다."},
        {"twelve silver", 0, 12, 0, NodeGiftBox::kBoxSilver, "12/10", 100, nullptr},
        {"ten bronze", 0, 0, 10, NodeGiftBox::kBoxBronze, "10/10", 100, nullptr},
        {"no bronze", 3, 3, 0, NodeGiftBox::kBoxBronze, "0/10", 0, "동메달이 부족합니다."},
        {"one silver", 0, 1, 0, NodeGiftBox::kBoxSilver, "1/10", 10, "은메달이 부족합니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member()->setGoldMedalCount(c.gold);
        member()->setSilverMedalCount(c.silver);
        member()->setBronzeMedalCount(c.bronze);
        page->initMedalBox();
        engine::Sprite* box = page->getSpriteBox(c.type);
        EXPECT_EQ(page->getLabelCount(c.type)->getString(), c.label);
        EXPECT_FLOAT_EQ(page->getProgressGauge(c.type)->getPercentage(), c.gauge);
        EXPECT_EQ(isGrey(box), c.refused != nullptr);
        frames(15); // a quarter of a second into the first squash
        EXPECT_EQ(box->getScaleX() > 1.05f, c.refused == nullptr);

        const size_t before = requests().size();
        touch(worldOf(box));
        if (c.refused) {
            frames(1);
            EXPECT_EQ(toastText(), c.refused);
            settle();
            EXPECT_EQ(requests().size(), before);
            continue;
        }
        // The answer (handled in a later frame) has taken ten medals when the popup opens, and the page shows
        // what is left.
        member()->setSilverMedalCount(c.silver > 0 ? c.silver - 10 : 0);
        member()->setBronzeMedalCount(c.bronze > 0 ? c.bronze - 10 : 0);
        settle();
        const auto sent = requests();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_STREQ(sent.back()["requestProtocol"].GetString(), "protocolGiftBoxOpen");
        EXPECT_EQ(sent.back()["giftBoxType"].GetInt(), c.type);
        frames(kOpeningFrames);
        ASSERT_EQ(medalBox()->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(medalBox()->getSpriteBox()->getFileName(), "sprite/medalbox_" + std::to_string(c.type) + ".png");
        EXPECT_EQ(page->getLabelCount(c.type)->getString(), c.type == NodeGiftBox::kBoxSilver ? "2/10" : "0/10");
        EXPECT_TRUE(isGrey(box));
        EXPECT_FLOAT_EQ(box->getScaleX(), 1);
        medalBox()->closePopUp();
        frames(kOpeningFrames);
        ASSERT_EQ(medalBox()->getState(), LayerPopUpBase::kStateClosed);
    }
}

// The advertisement box around the end of its cool-down: the countdown still shows at the very moment it
// ends, while a touch at that moment already asks for the video.
TEST_F(GiftBoxTest, TheAdvertisementBoxCountsDownAndOpensFromTheMomentItIsReady) {
    installHost(true);
    NodeGiftBox* page = open();
    engine::Sprite* box = page->getSpriteBox(NodeGiftBox::kBoxAdvertisement);
    struct Case {
        const char* name;
        int64_t sinceOpened;
        const char* label;
        float gauge;
        bool ready; // white and wobbling
        bool video; // a touch asks for the video
    };
    const Case cases[] = {
        {"an hour and a second to go", kCoolDown - 3'601'000, "01:00:01", 75 - 100.0f / 14400, false, false},
        {"one millisecond to go", kCoolDown - 1, "00:00:00", 100 - 100.0f / kCoolDown, false, false},
        {"exactly the end", kCoolDown, "00:00:00", 100, false, true},
        {"a millisecond past the end", kCoolDown + 1, NodeGiftBox::kTextAdReady, 100, true, true},
        {"never opened", kNow + 1, NodeGiftBox::kTextAdReady, 100, true, true},
        {"back in its cool-down", 0, "04:00:00", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member()->setReserveTime1(kNow - c.sinceOpened);
        page->updateAdvertisementBox(kNow);
        EXPECT_EQ(page->getLabelCount(NodeGiftBox::kBoxAdvertisement)->getString(), c.label);
        EXPECT_NEAR(page->getProgressGauge(NodeGiftBox::kBoxAdvertisement)->getPercentage(), c.gauge, 0.001f);
        EXPECT_EQ(isGrey(box), !c.ready);
        EXPECT_EQ(page->getIsAdBoxAnimation(), c.ready);
        if (!c.ready) {
            EXPECT_FLOAT_EQ(box->getScaleX(), 1);
        }

        const int videosBefore = videosShown;
        page->callBackBox(NodeGiftBox::kBoxAdvertisement, kNow);
        frames(1);
        EXPECT_EQ(videosShown - videosBefore, c.video ? 1 : 0);
        EXPECT_EQ(toastText(), c.video ? "(none)" : NodeGiftBox::kTextTooEarly);
        frames(150); // the toast goes
    }
    settle();
    EXPECT_EQ(requests().size(), 0u); // nothing asked of the server before a video was watched
}

TEST_F(GiftBoxTest, AWatchedVideoOpensTheAdvertisementBoxAndNoVideoSaysSo) {
    installHost(true);
    NodeGiftBox* page = open();
    frames(31); // the page's half-second clock
    EXPECT_TRUE(page->getIsAdBoxAnimation());
    touch(worldOf(page->getSpriteBox(NodeGiftBox::kBoxAdvertisement)));
    ASSERT_EQ(videosShown, 1);
    app()->finishedVideoAD();
    // The server has started the cool-down again by the time the popup opens.
    member()->setReserveTime1(GameManager::getInstance()->getCurrentServerTime());
    frames(kVideoFrames);
    settle();
    auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolGiftBoxOpen");
    EXPECT_EQ(sent[0]["giftBoxType"].GetInt(), NodeGiftBox::kBoxAdvertisement);
    frames(kOpeningFrames);
    ASSERT_EQ(medalBox()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(medalBox()->getSpriteBox()->getFileName(), "sprite/medalbox_4.png");
    EXPECT_FALSE(page->getIsAdBoxAnimation());
    EXPECT_TRUE(isGrey(page->getSpriteBox(NodeGiftBox::kBoxAdvertisement)));
    medalBox()->closePopUp();
    frames(kOpeningFrames);

    // No network has a video: a toast, and nothing is sent.
    installHost(false);
    member()->setReserveTime1(-1);
    page->callBackBox(NodeGiftBox::kBoxAdvertisement);
    frames(1);
    EXPECT_EQ(toastText(), NodeGiftBox::kTextNoVideo);
    settle();
    EXPECT_EQ(requests().size(), 1u);

    // A refusal is the server's text as a toast.
    server.setAnswer(R"({"resultCode":0,"resultMessage":"아직 상자를 열 수 없습니다!"})");
    member()->setGoldMedalCount(10);
    page->initMedalBox();
    page->callBackBox(NodeGiftBox::kBoxGold);
    settle();
    EXPECT_EQ(toastText(), "아직 상자를 열 수 없습니다!");
    EXPECT_EQ(medalBox()->getState(), LayerPopUpBase::kStateClosed);
}

// A table without the cool-down keeps the box shut rather than guessing a wait.
TEST_F(GiftBoxTest, WithoutItsCoolDownTheAdvertisementBoxStaysShut) {
    installHost(true);
    db()->getMapConfigDB()->erase(NodeGiftBox::kConfigAdBoxCoolDown);
    NodeGiftBox* page = open();
    page->updateAdvertisementBox(kNow);
    EXPECT_TRUE(isGrey(page->getSpriteBox(NodeGiftBox::kBoxAdvertisement)));
    EXPECT_EQ(page->getLabelCount(NodeGiftBox::kBoxAdvertisement)->getString(), "00:00:00");
    page->callBackBox(NodeGiftBox::kBoxAdvertisement, kNow);
    frames(1);
    EXPECT_EQ(toastText(), NodeGiftBox::kTextTooEarly);
    EXPECT_EQ(videosShown, 0);
}

TEST_F(GiftBoxTest, OneRowPerMailInListOrderWithItsGiftSenderAndDays) {
    const std::string mails = "[" + mail(11, 0, 500) + "," + mail(12, 1, 30, 0, 4321, "친구의 선물") + "," +
                              mail(13, 2, 1, 3) + "," + mail(14, 3, 1, 0, -1, "완주실패보상룰렛", 1) + "," +
                              mail(15, 4, 6, 0, -1, "선물입니다", 30) + "," + mail(16, 2, 999, 2) + "]";
    NodeGiftBox* page = open(mails);
    struct Row {
        int64_t uid;
        const char* gift;
        const char* picture;
        float scale;
        const char* sender;
        const char* message;
        const char* days;
    };
    const Row rows[] = {
        {11, "500코인", "sprite/icon_gold.png", 1, "보낸사람 : 관리자", "선물입니다", "7일"},
        {12, "30보석", "sprite/icon_cash.png", 1, "보낸사람 : 4321", "친구의 선물", "7일"},
        {13, "야구 모자+3", "sprite/character/1.png", 1, "보낸사람 : 관리자", "선물입니다", "7일"},
        {14, "랜덤박스", "sprite/present_5.png", 1, "보낸사람 : 관리자", "완주실패보상룰렛", "1일"},
        {15, "훈련권X6", "sprite/training_ticket_10.png", 0.8f, "보낸사람 : 관리자", "선물입니다", "30일"},
        // An item the table does not know still says it is one.
        {16, "아이템+2", "sprite/character/999.png", 1, "보낸사람 : 관리자", "선물입니다", "7일"},
    };
    ScrollListView* list = page->getScrollListView();
    ASSERT_EQ(list->getVectorListItem().size(), std::size(rows));
    EXPECT_FALSE(page->getLabelEmpty()->isVisible());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.gift);
        auto* row = dynamic_cast<NodeListItemGiftBox*>(list->getVectorListItem(static_cast<int>(i)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getMailUID(), r.uid);
        EXPECT_EQ(row->getLabelGift()->getString(), r.gift);
        EXPECT_EQ(row->getSpriteGift()->getFileName(), r.picture);
        EXPECT_FLOAT_EQ(row->getSpriteGift()->getScale(), r.scale);
        EXPECT_EQ(row->getLabelSender()->getString(), r.sender);
        EXPECT_EQ(row->getLabelMessage()->getString(), r.message);
        EXPECT_EQ(row->getLabelExpire()->getString(), r.days);
        EXPECT_EQ(row->getContentSize(), engine::Size(462, 114));
    }
    // The head wear sits on its square by the middle of what it draws, not by its canvas.
    auto* item = dynamic_cast<NodeListItemGiftBox*>(list->getVectorListItem(2));
    EXPECT_EQ(item->getSpriteGift()->getAnchorPoint(), db()->getMapEquipDB()->at(1)->getCenterOfTexture());

    // The list comes again with none left.
    server.setAnswer(R"({"resultCode":1,"resultMessage":"","listMemberMail":[]})");
    page->initGiftBox();
    settle();
    EXPECT_TRUE(list->getVectorListItem().empty());
    EXPECT_TRUE(page->getLabelEmpty()->isVisible());
    EXPECT_EQ(page->getLabelEmpty()->getString(), "받은 선물이 없습니다.");
}

TEST_F(GiftBoxTest, AnEmptyGiftBoxSaysSo) {
    NodeGiftBox* page = open();
    EXPECT_TRUE(page->getScrollListView()->getVectorListItem().empty());
    EXPECT_TRUE(page->getLabelEmpty()->isVisible());
    EXPECT_EQ(page->getLabelEmpty()->getString(), NodeGiftBox::kTextNoMail);
    auto sent = requests();
    EXPECT_EQ(sent.size(), 0u);
    const auto all = server.getBodies();
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.back().find("protocolMemberMailListR"), std::string::npos);
}

// Receiving through a tap on the row's button: a random box shows what it held in the medal box popup, any
// other gift the dialog; either way the list is the answer's, and the counters the member's.
TEST_F(GiftBoxTest, ReceivingARandomBoxOpensTheMedalBoxAndOtherGiftsTheDialog) {
    struct Case {
        int giftType;
        const char* dialog;
        bool medalBox;
    };
    for (const Case c : {Case{3, "(none)", true}, Case{0, NodeListItemGiftBox::kTextReceived, false},
                         Case{2, NodeListItemGiftBox::kTextReceived, false}}) {
        SCOPED_TRACE(c.giftType);
        NodeGiftBox* page = open("[" + mail(21, 4, 6) + "," + mail(22, c.giftType, 1, 1) + "]");
        auto* row = dynamic_cast<NodeListItemGiftBox*>(page->getScrollListView()->getVectorListItem(1));
        ASSERT_NE(row, nullptr);
        server.setAnswer(R"({"resultCode":1,"resultMessage":"","listMemberMail":[)" + mail(21, 4, 6) +
                         R"(],"goldCount":0,"cashCount":2,"trainingTicket":1,"equipID":-1})");
        member()->setGold(4242); // as the answer's member record would have it
        const Vec2 button = worldOf(row->getNodeButtonReceive());
        touch(button);
        frames(kPressFrames);
        settle();
        auto sent = requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolMemberMailU");
        EXPECT_EQ(sent[0]["mailUID"].GetInt64(), 22);
        frames(kOpeningFrames);
        EXPECT_EQ(dialogText(), c.dialog);
        EXPECT_EQ(medalBox()->getState() == LayerPopUpBase::kStateOpen, c.medalBox);
        if (c.medalBox) {
            EXPECT_EQ(medalBox()->getSpriteBox()->getFileName(), "sprite/medalbox_5.png");
        }
        ASSERT_EQ(page->getScrollListView()->getVectorListItem().size(), 1u);
        EXPECT_EQ(dynamic_cast<NodeListItemGiftBox*>(page->getScrollListView()->getVectorListItem(0))->getMailUID(),
                  21);
        EXPECT_EQ(menu->getLabelGold()->getString(), "4242");
        TearDown();
        SetUp();
    }
}

TEST_F(GiftBoxTest, ARefusedMailShowsTheServersTextAndKeepsTheRow) {
    NodeGiftBox* page = open("[" + mail(31, 1, 5) + "]");
    auto* row = dynamic_cast<NodeListItemGiftBox*>(page->getScrollListView()->getVectorListItem(0));
    ASSERT_NE(row, nullptr);
    server.setAnswer(R"({"resultCode":0,"resultMessage":"존재하지 않는 선물입니다."})");
    row->callBackNodeButtonReceive();
    row->callBackNodeButtonReceive(); // while the request is out
    settle();
    frames(kOpeningFrames);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(dialogText(), "존재하지 않는 선물입니다.");
    EXPECT_EQ(page->getScrollListView()->getVectorListItem(0), row);
    EXPECT_FALSE(row->getIsReceiving());

    // A touch on the row beside the button receives nothing.
    dialog()->closePopUpNow();
    touch(row->convertToWorldSpace(Vec2(200, 57)));
    frames(kPressFrames);
    settle();
    EXPECT_EQ(requests().size(), 1u);
}
