#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

class PropertyList;

// A particle emitter in gravity mode, read from a plist (the keys are described with our particle files in
// assets/particles/README.md). Each particle is born at the emitter, within a box around it, with a
// direction and a speed; then it moves under a constant gravity plus accelerations along and across its line
// from the emitter, while its colour, size and rotation go linearly from their start to their finish values
// over its life. A variance v turns its value x into a uniform random value in [x - v, x + v], drawn once per
// particle.
//
// The node's origin is the emitter (the plist's source position is where the node starts); the birth
// direction and the box turn with the node, gravity stays in the screen's frame. A new system emits at once.
// It steps on the director's clock while it is on a running scene and draws all its particles in one batch
// of quads.
class ParticleSystem : public Node {
public:
    // What living particles do when the emitter moves.
    enum class PositionType {
        FREE,     // they stay where they were born in the scene (trails)
        RELATIVE, // they move with the emitter's parent
        GROUPED,  // they move with the emitter
    };
    static constexpr float DURATION_INFINITY = -1;
    // As the finish size: keep the start size.
    static constexpr float START_SIZE_KEPT = -1;
    // The most particles a system keeps alive, whatever its file asks for.
    static constexpr int MAX_TOTAL_PARTICLES = 10000;

    // From a plist file (through FileUtils); its texture is looked up relative to the plist's folder. Null
    // when the file cannot be read or is not a plist. A texture that cannot be loaded leaves the system
    // running but drawing nothing.
    static ParticleSystem* create(const std::string& plistFile);
    // The values of a parsed plist, without a texture (setTexture gives it one).
    static ParticleSystem* createWithPropertyList(const PropertyList& plist);
    ~ParticleSystem() override;

    // ---- running ----
    // Clears the living particles and starts emitting, and the duration, anew.
    void resetSystem();
    // Ends births; the living particles finish their lives.
    void stopSystem();
    // Still emitting: neither stopped nor past its duration.
    bool isActive() const { return _active; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    bool isFull() const { return getParticleCount() >= _totalParticles; }
    // Removes the system from its parent once it has stopped emitting and its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Makes the random values repeatable.
    void setRandomSeed(uint32_t seed) { _random.seed(seed); }

    // ---- emitter ----
    // Seconds of emission after a start; DURATION_INFINITY (any negative) emits until stopped.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    // Particles per second.
    void setEmissionRate(float rate) { _emissionRate = rate > 0 ? rate : 0; }
    float getEmissionRate() const { return _emissionRate; }
    // Most particles alive at once (births wait while they are all alive); fewer than now drops the newest.
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }
    // Changing it drops the living particles: they are kept in the space of the old type.
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    // Where particles are born, in the node's own frame (the node's origin by default); posVar is half the
    // width and height of the box around it.
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    const Vec2& getPosVar() const { return _posVar; }
    void setBlendAdditive(bool additive) { _blendAdditive = additive; }
    bool isBlendAdditive() const { return _blendAdditive; }
    // Null draws nothing.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return _texture; }

    // ---- particles (seconds, degrees, points per second and per second²) ----
    void setLife(float seconds) { _life = seconds; }
    float getLife() const { return _life; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getLifeVar() const { return _lifeVar; }
    // Direction of birth: 0 along +x, 90 up, counter-clockwise, in the node's frame.
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float speed) { _speedVar = speed; }
    float getSpeedVar() const { return _speedVar; }
    // In the screen's frame; negative y pulls down.
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }
    // Away from the emitter (negative: towards it).
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float accel) { _radialAccelVar = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    // At right angles to the line from the emitter, counter-clockwise.
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float accel) { _tangentialAccelVar = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }

    // Width and height in points.
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    // START_SIZE_KEPT (any negative) keeps the start size.
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float size) { _endSizeVar = size; }
    float getEndSizeVar() const { return _endSizeVar; }

    // Channels 0–1, multiplied with the texture; each particle's result is clamped to 0–1.
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    // Rotation of a particle, degrees clockwise, at birth and at the end of its life.
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }

    // ---- node ----
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    ParticleSystem();

private:
    struct Particle {
        Vec2 position; // in the space of the position type: world, parent or node
        Vec2 origin;   // the emitter at birth, same space; radial and tangential pull are measured from it
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, colorPerSecond;
        float size = 0, sizePerSecond = 0;
        float rotation = 0, rotationPerSecond = 0;
        float timeToLive = 0;
    };

    void applyPropertyList(const PropertyList& plist);
    // Uniform in [value - variance, value + variance].
    float vary(float value, float variance);
    void advanceParticles(float dt);
    void emit(float dt);
    void addParticle(const AffineTransform& nodeToStorage);
    // From the node's frame to where particles are kept, and from there to the world.
    AffineTransform nodeToStorageTransform() const;
    AffineTransform storageToWorldTransform() const;
    AffineTransform storageToWorldTransform(const DrawState& state) const;

    std::vector<Particle> _particles;
    std::vector<QuadVertex> _vertices;
    std::mt19937 _random;

    bool _active = true;
    bool _autoRemoveOnFinish = false;
    double _elapsed = 0;     // seconds since the start
    double _emitCounter = 0; // births owed

    float _duration = DURATION_INFINITY;
    float _emissionRate = 0;
    int _totalParticles = 0;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    bool _blendAdditive = false;
    Texture* _texture = nullptr;

    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _speed = 0, _speedVar = 0;
    Vec2 _gravity;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
};

} // namespace engine
