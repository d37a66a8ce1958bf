/*
 * Turns taps and frame times into a runner's speed, position and finish. A race begins with
 * start(), which leaves the runner stopped; once the caller sets the running state, tap() and
 * fireBooster() raise the speed, and step() moves by that speed, then applies drag and the top
 * speed. tap() merely reports that the booster was asked for, so the caller has to follow with
 * fireBooster() and later boosterEnded(). passTapBlock() must be fed time as well, or no second
 * tap is accepted.
 */
#include "race/RunnerMovement.h"

#include "data/DataBase.h"
#include "data/ObjectMemberData.h"

namespace {
// Configuration rows: booster gauge per tap with the booster-fill item in force, and without it.
constexpr int kConfigGaugePerTapBuffed = 10;
constexpr int kConfigGaugePerTap = 9;

int configInt(int id) {
    ObjectConfigDB* row = DataBase::getInstance()->getMapConfigDB()->at(id);
    return row && row->getConfigInt() > 0 ? row->getConfigInt() : 0;
}
} // namespace

RunnerMovement::Abilities RunnerMovement::abilitiesOf(ObjectMemberData* member, bool buffed) {
    Abilities abilities;
    if (member) {
        abilities.acceleration = member->getAccelerationPlusItem();
        abilities.maxSpeed = member->getMaxSpeedPlusItem();
        abilities.boosterMax = member->getBoosterMax();
    }
    abilities.gaugePerTap = configInt(buffed ? kConfigGaugePerTapBuffed : kConfigGaugePerTap);
    return abilities;
}

void RunnerMovement::start(const Abilities& given, float startY, float startGauge) {
    abilities = given;
    y = startY;
    speed = 0;
    moveState = MOVE_STOPPED;
    gauge = startGauge;
    record = 0;
    canTouch = true;
    tapBlockTime = 0;
}

void RunnerMovement::passTapBlock(float dt) {
    if (canTouch) return;
    tapBlockTime += dt;
    if (tapBlockTime >= kTapBlockSeconds) {
        tapBlockTime = 0;
        canTouch = true;
    }
}

RunnerMovement::Tap RunnerMovement::tap(bool onBooster, bool racing) {
    // The booster button answers even inside the tap block: firing must not wait for the drumming to pause.
    if (!canTouch) return onBooster && racing && moveState == MOVE_RUNNING ? Tap::FIRE_BOOSTER : Tap::REFUSED;
    // The block starts even for a tap that ends up ignored, such as one made before the race is
    // running.
    canTouch = false;
    if (!racing) return Tap::IGNORED;
    switch (moveState) {
    case MOVE_RUNNING: {
        if (onBooster) return Tap::FIRE_BOOSTER;
        gauge += static_cast<float>(abilities.gaugePerTap);
        const bool full = gauge >= static_cast<float>(abilities.boosterMax);
        if (full) gauge = static_cast<float>(abilities.boosterMax);
        speed += abilities.acceleration;
        return full ? Tap::GAUGE_FILLED : Tap::SPEED_UP;
    }
    case MOVE_BOOSTING:
        // A boosting tap adds speed but no gauge, and a touch on the booster button counts like
        // any other tap here.
        speed += abilities.acceleration + kBoosterTapBonus;
        return Tap::SPEED_UP;
    default:
        return Tap::IGNORED;
    }
}

bool RunnerMovement::fireBooster() {
    if (gauge < static_cast<float>(abilities.boosterMax)) return false;
    speed += kBoosterKick;
    gauge = 0;
    moveState = MOVE_BOOSTING;
    return true;
}

void RunnerMovement::boosterEnded() {
    // The guard keeps a runner who crossed the line during the booster from being set running
    // again.
    if (moveState != MOVE_STOPPED) moveState = MOVE_RUNNING;
}

RunnerMovement::Frame RunnerMovement::step(float dt, float startLine, float endLine) {
    Frame frame;
    y -= speed * (dt / kFrameSeconds);
    const bool running = moveState == MOVE_RUNNING || moveState == MOVE_BOOSTING;
    if (y < endLine && running) {
        moveState = MOVE_STOPPED;
        frame.finishedNow = true;
    }
    const float runGauge = abilities.maxSpeed > 0 ? speed / abilities.maxSpeed * 100 : 0;
    // Taps add speed without a limit and the top speed is applied further down, so the ratio can
    // pass 100 here.
    frame.runGauge = runGauge > 100 ? 100 : runGauge;

    // The state is read again because the finish above may have changed it: the crossing frame
    // adds nothing to the record and ends with speed 0.
    if (moveState == MOVE_RUNNING || moveState == MOVE_BOOSTING) {
        record += dt;
        // 0.2·v + 0.0015·v³ per second: the drag is summed in double and only its share of this frame is
        // narrowed, so slow frames and fast ones decay alike.
        const double v = speed;
        // At speed 10 this is 2 + 1.5 = 3.5 per second.
        const double drag = 0.2 * v + v * v * v * 0.015 / 10;
        speed -= static_cast<float>(drag * dt);
        frame.ranThisFrame = true;
    } else {
        speed = 0;
    }
    if (speed < 0)
        speed = 0;
    else if (speed > abilities.maxSpeed)
        speed = abilities.maxSpeed;

    frame.distance = static_cast<int>(startLine - y);
    return frame;
}

int RunnerMovement::rank(float ownY, const std::vector<float>& othersY) {
    // Only the own position is truncated: at 100.7 it counts as 100, so a runner at 100.5 is not
    // ahead, while one at 99.9 is.
    const int own = static_cast<int>(ownY);
    int ahead = 0;
    for (float other : othersY)
        if (other < static_cast<float>(own)) ++ahead;
    return 1 + ahead;
}
