#pragma once

#include <vector>

class ObjectMemberData;

// The player's own running as this device computes it, free of any node: taps and the booster turn into
// speed, the speed decays, the pace position advances and crosses the end line. The race layer feeds it
// frames and taps and shows what it reports; the server only ever hears the distance and speed it gives.
//
// Units: positions are track y (smaller is further ahead), a speed is track points per 1/60 s, time is seconds.
class RunnerMovement {
public:
    // characterMoveState of the race layer.
    enum MoveState { MOVE_STOPPED = -1, MOVE_RUNNING = 0, MOVE_BOOSTING = 1 };

    static constexpr float kFrameSeconds = 0.016667f;
    // After an accepted tap the next one waits this long (a finger drumming faster does not count double).
    static constexpr float kTapBlockSeconds = 0.06f;
    static constexpr float kBoosterKick = 2.0f;
    static constexpr float kBoosterTapBonus = 0.5f;

    struct Abilities {
        float acceleration = 0; // added per tap
        float maxSpeed = 0;
        int boosterMax = 0;  // gauge capacity
        int gaugePerTap = 0; // gauge a tap adds while running without the booster
    };

    // What one frame came to, for the screen and the report.
    struct Frame {
        float runGauge = 0;        // percent of the maximum speed, taken before the drag
        bool finishedNow = false;  // the end line was crossed in this frame
        bool ranThisFrame = false; // the record and the rank move only then
        int distance = 0;          // reported: start line − y, truncated
    };

    // What a tap did.
    enum class Tap { REFUSED, IGNORED, SPEED_UP, GAUGE_FILLED, FIRE_BOOSTER };

    // A member's abilities in a race, items included; `buffed` while a booster-fill item is in force (more
    // gauge per tap, from the configuration table). No member: all zero.
    static Abilities abilitiesOf(ObjectMemberData* member, bool buffed);

    void start(const Abilities& abilities, float y, float gauge);

    // The tap block: true once the next tap may be taken.
    void passTapBlock(float dt);
    // A touch arrives; `onBooster` when it is on the booster button, `racing` in the running room states.
    Tap tap(bool onBooster, bool racing);
    // Fires the booster when the gauge is full (true); otherwise nothing changes.
    bool fireBooster();
    // The booster's time is up.
    void boosterEnded();

    // One frame of running (the room is running or finishing); startLine and endLine are track y.
    Frame step(float dt, float startLine, float endLine);

    // 1 + the runners strictly ahead: those whose y is below the own y, taken in whole points.
    static int rank(float ownY, const std::vector<float>& othersY);

    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    float getY() const { return y; }
    // The pace node's own steps bob it a point; the next frame starts from where it stands.
    void setY(float value) { y = value; }
    int getMoveState() const { return moveState; }
    void setMoveState(int value) { moveState = value; }
    float getGauge() const { return gauge; }
    void setGauge(float value) { gauge = value; }
    float getRecord() const { return record; }
    bool getCanTouch() const { return canTouch; }
    float getTapBlockTime() const { return tapBlockTime; }
    const Abilities& getAbilities() const { return abilities; }

private:
    Abilities abilities;
    float y = 0;
    float speed = 0;
    int moveState = MOVE_STOPPED;
    float gauge = 0;
    float record = 0;
    bool canTouch = true;
    float tapBlockTime = 0;
};
