/*
 * Builds runner figures from player data and checks how they are dressed, layered, animated and
 * moved. The look tests read pictures, tints and draw orders right after a figure is built or
 * refreshed. The action and race tests advance time with frames(), at sixty frames a second, or
 * call the movement step directly, and then read positions, flips and flags. On the track a
 * runner's height falls as it runs, since the start line lies above the end line.
 */
#include "FigureTest.h"

#include "engine/scene/Label.h"
#include "ui/GameManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Color3B;
using engine::Vec2;

namespace {
const char* const kBase = "sprite/character/base/";
std::string base(const std::string& name) {
    return kBase + name + ".png";
}

int countSmoke(engine::Node* parent) {
    int n = 0;
    for (engine::Node* child : parent->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getFileName() == "sprite/smoke.png")
            ++n;
    return n;
}
} // namespace

using NodeCharacterLook = FigureTest;

// A negative shirt or pants number is a colour code: the figure wears a shared base picture tinted
// by that code. A positive number names a picture of its own, which stays white so that its
// painted colours show unchanged.
TEST_F(NodeCharacterLook, ColourCodesTintTheBasePicturesAndItemsStayWhite) {
    struct Case {
        int shirts, pants;
        std::string shirtsFile, pantsStand, pantsRun;
        bool shirtsTinted, pantsTinted;
    };
    // Coded pants change from pants_0 to pants_1 for the run, while item 59 keeps one picture in
    // both poses.
    const Case cases[] = {
        {-2, -3, base("shirts_0"), base("pants_0"), base("pants_1"), true, true},
        {55, 59, base("shirts_55"), base("pants_59"), base("pants_59"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pants);
        Look look;
        look.skin = -4;
        look.shirts = c.shirts;
        look.pants = c.pants;
        NodeCharacter* node = figure(player(kOtherUID, look), scene);
        EXPECT_EQ(node->getSpritePants()->getFileName(), c.pantsStand);
        EXPECT_EQ(node->getSpriteShirts()->getFileName(), c.shirtsFile);
        EXPECT_EQ(node->getSpritePants()->getColor(), c.pantsTinted ? pantsColour(c.pants) : Color3B::WHITE);
        EXPECT_EQ(node->getSpriteShirts()->getColor(), c.shirtsTinted ? pantsColour(c.shirts) : Color3B::WHITE);
        EXPECT_EQ(node->getSpriteSkin()->getColor(), skinColour(-4));
        EXPECT_EQ(node->getSpriteSkin()->getFileName(), base("skin_0"));

        node->chracterPose(NodeCharacter::POSE_RUN);
        EXPECT_EQ(node->getSpritePants()->getFileName(), c.pantsRun);
        EXPECT_EQ(node->getSpritePants()->getColor(), c.pantsTinted ? pantsColour(c.pants) : Color3B::WHITE);
        EXPECT_EQ(node->getSpriteSkin()->getFileName(), base("skin_1"));
    }
}

TEST_F(NodeCharacterLook, LayersStackOnThePantsPictureWithNicknameAndHiddenGlow) {
    NodeCharacter* node = figure(player(kOtherUID, Look(), "번개"), scene);
    const float w = node->getContentSize().width;
    EXPECT_EQ(node->getContentSize(), node->getSpritePants()->getContentSize());
    const engine::Size pants = node->getSpritePants()->getContentSize();
    EXPECT_EQ(node->getSpriteFace()->getPosition(), Vec2(pants.width / 2, pants.height / 2 - 12));
    EXPECT_EQ(node->getSpriteShadow()->getPosition(), Vec2(w / 2, 0));
    EXPECT_EQ(node->getSpriteShadow()->getLocalZOrder(), -10);
    EXPECT_EQ(node->getLabelNickName()->getString(), "번개");
    EXPECT_TRUE(node->getLabelNickName()->hasShadow());
    EXPECT_FALSE(node->getSpriteBooster()->isVisible());

    // Fading the figure fades every layer.
    node->setOpacity(0);
    // Only the figure's own opacity was set, so zero here shows that it is passed down to the
    // layers.
    EXPECT_EQ(node->getSpriteSkin()->getDisplayedOpacity(), 0);
    EXPECT_EQ(node->getSpritePants()->getDisplayedOpacity(), 0);
}

// Deco -1000 is a special code, not an empty slot: it shows the monitor on the deco sprite and
// hides hair and head.
TEST_F(NodeCharacterLook, TheAiRunnerWearsTheMonitorAndNoHairOrHead) {
    Look look;
    look.deco = -1000;
    NodeCharacter* node = figure(player(kOtherUID, look), scene);
    EXPECT_EQ(node->getSpriteDeco()->getFileName(), "sprite/character/ai/monitor.png");
    EXPECT_TRUE(node->getSpriteDeco()->isVisible());
    EXPECT_EQ(node->getSpriteDeco()->getLocalZOrder(), 4);
    EXPECT_FALSE(node->getSpriteHair()->isVisible());
    EXPECT_FALSE(node->getSpriteHead()->isVisible());
}

// An empty slot still holds a sprite, hidden and at order 2. An item brings its own picture and
// draw order, and emptying the slot again has to undo the order as well as hide the sprite.
TEST_F(NodeCharacterLook, EmptySlotsKeepHiddenPlaceholdersThatAnItemReplaces) {
    ObjectPlayerInfo* info = player(kOwnUID);
    NodeCharacter* node = figure(info, scene);
    EXPECT_EQ(node->getSpriteHair()->getFileName(), "sprite/character/12.png");
    EXPECT_FALSE(node->getSpriteHair()->isVisible());
    EXPECT_EQ(node->getSpriteHair()->getLocalZOrder(), 2);
    EXPECT_FALSE(node->getSpriteDeco()->isVisible());

    info->setHairID(kHairItem);
    info->setHeadID(kHeadItem);
    info->setDecoID(kWingsItem);
    node->updateCharacterImage();
    EXPECT_EQ(node->getSpriteHair()->getFileName(), "sprite/character/20.png");
    EXPECT_TRUE(node->getSpriteHair()->isVisible());
    EXPECT_EQ(node->getSpriteHair()->getLocalZOrder(), kHairItemZ);
    EXPECT_EQ(node->getSpriteHead()->getLocalZOrder(), kHeadItemZ);
    // Wings go behind the body.
    EXPECT_EQ(node->getSpriteDeco()->getLocalZOrder(), kWingsItemZ);
    EXPECT_TRUE(node->getSpriteDeco()->isVisible());

    info->setHairID(-1);
    node->updateCharacterImage();
    EXPECT_FALSE(node->getSpriteHair()->isVisible());
    EXPECT_EQ(node->getSpriteHair()->getLocalZOrder(), 2);
}

using NodeCharacterActions = FigureTest;

TEST_F(NodeCharacterActions, RunningInPlaceBobsAndSwapsLegsAtItsPace) {
    struct Case {
        bool fast;
        // At sixty frames a second the two half periods are 7.5 and 4.5 frames, rounded up to 8
        // and 5 so that each wait below crosses exactly one swap.
        int framesPerHalf; // 0.125 s or 0.075 s
    };
    for (Case c : {Case{false, 8}, Case{true, 5}}) {
        SCOPED_TRACE(c.fast);
        NodeCharacter* node = figure(player(kOtherUID), scene);
        node->setPosition(100, 200);
        c.fast ? node->startRunActionFast() : node->startRunAction();
        EXPECT_EQ(node->getCharacterPose(), NodeCharacter::POSE_RUN);
        frames(1);
        EXPECT_FLOAT_EQ(node->getPositionY(), 201);
        EXPECT_TRUE(node->getSpritePants()->isFlippedX());
        EXPECT_FALSE(node->getSpriteSkin()->isFlippedX());
        frames(c.framesPerHalf);
        EXPECT_FLOAT_EQ(node->getPositionY(), 200);
        EXPECT_FALSE(node->getSpritePants()->isFlippedX());
        EXPECT_TRUE(node->getSpriteSkin()->isFlippedX());
        frames(c.framesPerHalf);
        EXPECT_FLOAT_EQ(node->getPositionY(), 201);

        // Stopped while up, it comes back to the ground.
        node->stopRunAction();
        EXPECT_FLOAT_EQ(node->getPositionY(), 200);
        // Twenty frames outlast one half of either pace, which gives a bob that was still running
        // time to show.
        frames(20);
        EXPECT_FLOAT_EQ(node->getPositionY(), 200);
        node->removeFromParent();
    }
}

TEST_F(NodeCharacterActions, TheCelebrationJumpRisesThirtyAndLandsWhileTheShadowStaysDown) {
    NodeCharacter* node = figure(player(kOtherUID), scene);
    node->setPosition(270, 300);
    node->startJumpAction();
    frames(1);
    EXPECT_EQ(node->getSpriteSkin()->getFileName(), base("skin_2"));
    EXPECT_TRUE(node->getSpritePants()->isFlippedX());
    frames(29); // 0.5 s: at the top
    EXPECT_NEAR(node->getPositionY(), 330, 0.01);
    // The shadow is placed relative to the figure and would rise with it. At the top the figure is
    // at 300 + 30 and the shadow at -30 inside it, which keeps the shadow on the ground at 300.
    EXPECT_NEAR(node->getSpriteShadow()->getPositionY(), -30, 0.01);
    EXPECT_NEAR(node->getSpriteShadow()->getScale(), 0.8, 0.01);
    frames(31); // landed, standing
    EXPECT_NEAR(node->getPositionY(), 300, 0.01);
    EXPECT_EQ(node->getSpriteSkin()->getFileName(), base("skin_0"));
    frames(31); // second jump: the other foot first
    EXPECT_EQ(node->getSpriteSkin()->getFileName(), base("skin_2"));
    EXPECT_TRUE(node->getSpriteSkin()->isFlippedX());

    frames(10);
    // Stopping during the second jump has to put figure and shadow back at once, without a further
    // frame.
    node->stopJumpAction();
    EXPECT_FLOAT_EQ(node->getPositionY(), 300);
    EXPECT_EQ(node->getSpriteShadow()->getPosition(), Vec2(node->getContentSize().width / 2, 0));
}

// The crouch lowers the whole figure by 7 points, from 1000 to 993, and raises pants and shadow by
// 7 inside it, so both keep their place on the track. The two amounts must match, or the feet
// would slide.
TEST_F(NodeCharacterActions, TheCrouchSinksTheBodyOverStillLegsAndTheResetUndoesIt) {
    Look look;
    look.pants = -5;
    NodeCharacter* node = figure(player(kOtherUID, look), scene);
    node->setPosition(95, 1000);
    const Vec2 pantsPlace = node->getSpritePants()->getPosition();
    node->readyToRun();
    EXPECT_EQ(node->getSpritePants()->getFileName(), base("pants_1"));
    frames(31);
    EXPECT_NEAR(node->getPositionY(), 993, 0.01);
    EXPECT_NEAR(node->getSpritePants()->getPositionY(), pantsPlace.y + 7, 0.01);
    EXPECT_NEAR(node->getSpriteShadow()->getPositionY(), 7, 0.01);

    node->readyReset();
    EXPECT_NEAR(node->getPositionY(), 1000, 0.01);
    EXPECT_EQ(node->getSpritePants()->getPosition(), pantsPlace);
    EXPECT_EQ(node->getSpriteShadow()->getPosition(), Vec2(node->getContentSize().width / 2, 0));
}

using NodeCharacterRace = FigureTest;

TEST_F(NodeCharacterRace, EverySixtyPointsRunTheLegsSwapAndTheFigureBobs) {
    NodeBackground* road = track(11);
    NodeCharacter* node = figure(player(kOtherUID), road);
    node->setPosition(95, 5000);
    node->startRunningAnimation(); // lifts the figure back out of the crouch: 5007
    // The stride is measured from this stored height. From 5007 to 4950 is 57 points, too few for
    // a swap; from 5007 to 4940 is 67, which passes sixty.
    EXPECT_EQ(node->getBeforeYPos(), 5007);
    node->setPositionY(4950);
    frames(1);
    EXPECT_FALSE(node->getAnimationState()) << "only 57 points run";
    node->setPositionY(4940);
    frames(1);
    EXPECT_TRUE(node->getAnimationState());
    // The stored height is the one before the bob, so the lift to 4941 does not count towards the
    // next stride. That stride is 4940 - 4870 = 70 points, and its bob goes down by one instead.
    EXPECT_EQ(node->getBeforeYPos(), 4940);
    EXPECT_FLOAT_EQ(node->getPositionY(), 4941);
    node->setPositionY(4870);
    frames(1);
    EXPECT_FALSE(node->getAnimationState());
    EXPECT_FLOAT_EQ(node->getPositionY(), 4869);
}

TEST_F(NodeCharacterRace, OwnFigureFollowsTheServerAndScrollsTheTrackWithIt) {
    NodeBackground* road = track(11);
    ObjectPlayerInfo* mine = player(kOwnUID);
    ObjectPlayerInfo* other = player(kOtherUID);
    NodeCharacter* me = figure(mine, road);
    NodeCharacter* them = figure(other, road);
    const float start = static_cast<float>(road->getStartLinePosition());
    me->setPosition(95, start);
    them->setPosition(145, start);
    me->startFrameLoopMove();
    them->startFrameLoopMove();

    // Distance and target time belong together: the figure is to be at that distance when the
    // server clock reaches that time. Both are set before the next tick reads them.
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    mine->setDistance(960);
    mine->setTargetTime(now + 1000);
    other->setDistance(480);
    other->setTargetTime(now + 1000);
    frames(13); // the first 0.2 s tick
    EXPECT_FLOAT_EQ(me->getMoveYPos(), start - 960);
    // The draw order is the distance plus one, so the runner further ahead is drawn over the one
    // behind.
    EXPECT_EQ(me->getLocalZOrder(), 961);
    EXPECT_EQ(them->getLocalZOrder(), 481);
    frames(66); // past the target time
    EXPECT_FLOAT_EQ(me->getPositionY(), start - 960);
    EXPECT_FLOAT_EQ(them->getPositionY(), start - 480);
    // Only the own figure scrolls the track, by what it ran.
    EXPECT_FLOAT_EQ(road->getPositionY(), 960 + 960);

    // A target time already passed leaves the figure where it is.
    mine->setDistance(1500);
    mine->setTargetTime(now - 10);
    frames(13);
    EXPECT_FLOAT_EQ(me->getPositionY(), start - 960);
}

TEST_F(NodeCharacterRace, ServerDrivenLegSwapsComeFasterWithSpeed) {
    NodeBackground* road = track(11);
    ObjectPlayerInfo* info = player(kOtherUID);
    NodeCharacter* node = figure(info, road);
    node->setPosition(95, static_cast<float>(road->getStartLinePosition()));
    // Ticks of 1/64 s (exact in binary) until the first swap: the gathered speed × time reaches the threshold
    // of the speed band.
    struct Case {
        float speed;
        int ticks;
    };
    // At speed 16 three ticks gather 16 × 3 / 64 = 0.75 and four gather 1.0, so that band's
    // threshold lies between them. At 0.5 ten ticks gather only 0.078, so slow bands have a much
    // lower threshold.
    for (Case c :
         {Case{0.5f, 10}, Case{0.75f, 9}, Case{2, 7}, Case{4, 7}, Case{10, 6}, Case{15, 4}, Case{16, 4}, Case{7, 6}}) {
        SCOPED_TRACE(c.speed);
        info->setRunningSpeed(c.speed);
        // Each case starts from zero, so a remainder from the case before cannot shorten the
        // count.
        node->setAnimationSpeed(0);
        const bool before = node->getAnimationState();
        int ticks = 0;
        while (node->getAnimationState() == before && ticks < 100) {
            node->frameLoopMove(1.0f / 64);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
    }
    // Standing still, nothing gathers.
    info->setRunningSpeed(0);
    node->setAnimationSpeed(0);
    const bool before = node->getAnimationState();
    for (int i = 0; i < 50; ++i) node->frameLoopMove(0.2f);
    EXPECT_EQ(node->getAnimationState(), before);
}

TEST_F(NodeCharacterRace, PastTheEndLineItGlidesToTheFinishThenSlowsDownUntilItStands) {
    NodeBackground* road = track(11);
    ObjectPlayerInfo* mine = player(kOwnUID);
    NodeCharacter* node = figure(mine, road);
    node->setPosition(95, 600);
    // The track stands at 960 with the own runner on the start line and climbs by the distance
    // run: here 10080 - 600 = 9480, which puts it at 10440.
    road->setPositionY(960 + static_cast<float>(road->getStartLinePosition()) - 600);
    node->startRunningAnimation();
    mine->setRunningSpeed(10);
    mine->setDistance(road->getTotalDistance());
    frames(1);
    EXPECT_EQ(node->getMoveState(), 1);
    // (607 - 480) / 10 frames of glide, the track following to its end.
    int glide = 1;
    // The count starts at one for the frame already run above. The 127 points at 10 a frame take
    // 12.7 frames; the bound of 30 ends the wait if the glide does not.
    for (; node->getNumberOfRunningActions() > 0 && glide < 30; ++glide) frames(1);
    EXPECT_NEAR(glide, 13, 1);
    EXPECT_FLOAT_EQ(node->getPositionY(), 480);
    EXPECT_FLOAT_EQ(road->getPositionY(), static_cast<float>(road->getBackgroundHight()));

    float speed = mine->getRunningSpeed();
    float kept = -1;
    for (int i = 0; i < 40; ++i) {
        const float trackY = road->getPositionY();
        frames(1);
        const float next = mine->getRunningSpeed();
        if (next <= 0) break;
        // Each frame multiplies the speed by a factor and then takes off 0.01, so adding 0.01 back
        // yields the factor. From 10 with 0.96 the next speed is 9.59. The fixed part brings the
        // speed to 0, which a factor alone would only approach.
        const float factor = (next + 0.01f) / speed;
        EXPECT_GE(factor, 0.92f - 1e-4f);
        EXPECT_LE(factor, 0.96f + 1e-4f);
        if (kept >= 0) {
            EXPECT_NEAR(factor, kept, 1e-4) << "one factor for the whole slow-down";
        }
        kept = factor;
        EXPECT_NEAR(road->getPositionY() - trackY, next, 1e-3) << "the track moves with the own figure";
        speed = next;
    }
    // Even at 0.96 a speed of 10 runs out after about ninety frames, so the figure must be
    // standing by now.
    frames(200);
    EXPECT_FLOAT_EQ(mine->getRunningSpeed(), 0);
    const float stood = node->getPositionY();
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionY(), stood);
}

TEST_F(NodeCharacterRace, SmokeRisesOnlyWhileTheBoosterRuns) {
    NodeBackground* road = track(11);
    NodeCharacter* node = figure(player(kOtherUID), road);
    node->setPosition(95, 5000);
    node->effectSmoke();
    EXPECT_EQ(countSmoke(road), 0);

    node->effectBooster(); // the member's booster: 1 s
    EXPECT_TRUE(node->getIsBooster());
    EXPECT_TRUE(node->getSpriteBooster()->isVisible());
    node->effectSmoke();
    EXPECT_EQ(countSmoke(road), 1);
    frames(20);
    EXPECT_EQ(countSmoke(road), 0) << "a puff lasts 0.3 s";

    // A server-driven swap puffs behind the old front leg and then behind the new one.
    node->getObjectPlayerInfo()->setRunningSpeed(16);
    ASSERT_FALSE(node->getAnimationState());
    node->frameLoopMove(1);
    EXPECT_TRUE(node->getAnimationState());
    std::vector<float> puffs;
    for (engine::Node* child : road->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getFileName() == "sprite/smoke.png")
            puffs.push_back(sprite->getPositionX());
    // Sorted so that the order of the track's children does not matter. One puff is at the
    // figure's own x of 95, the other five points to its left.
    std::sort(puffs.begin(), puffs.end());
    EXPECT_EQ(puffs, (std::vector<float>{90, 95}));

    // The two puffs, of 18 frames each, are gone by then too, so a count of zero after
    // effectSmoke() means that no new one was added.
    frames(66); // 1.4 s after the start
    EXPECT_FALSE(node->getIsBooster());
    node->effectSmoke();
    EXPECT_EQ(countSmoke(road), 0);
    frames(15);
    EXPECT_FALSE(node->getSpriteBooster()->isVisible());

    // Fired again before it ends, the booster lasts from the second start.
    node->effectBooster();
    frames(60);
    node->effectBooster();
    // Ninety frames after the first start and thirty after the second: an end still pending from
    // the first would have cleared the flag by now.
    frames(30); // the first one would have ended here
    EXPECT_TRUE(node->getIsBooster());
}

TEST_F(NodeCharacterRace, ALeavingRunnerLeavesTheRoomTheFigureListsAndTheTrack) {
    NodeBackground* road = track(11);
    ObjectPlayerInfo* info = player(kOtherUID);
    UserData* user = UserData::getInstance();
    user->getMapRoomPlayerInfo()->insert(kOtherUID, info);
    user->getListRoomPlayerInfo()->pushBack(info);
    engine::RefMap<int64_t, NodeCharacter> figures;
    engine::RefVector<NodeCharacter> list;
    NodeCharacter* node = figure(info, road);
    figures.insert(kOtherUID, node);
    list.pushBack(node);
    // The figure gets the addresses of two containers that live on this test's stack, so they must
    // outlast its use of them. Through them removeCharacter() can take the figure out of the race
    // as well as out of the room.
    node->setRaceFigures(&figures, &list);

    node->removeCharacter();
    EXPECT_TRUE(figures.empty());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(user->getMapRoomPlayerInfo()->contains(kOtherUID));
    EXPECT_TRUE(user->getListRoomPlayerInfo()->empty());
    for (engine::Node* child : road->getChildren()) EXPECT_EQ(dynamic_cast<NodeCharacter*>(child), nullptr);
}
