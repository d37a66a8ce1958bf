/*
 * Keeps a pool of particles in one vector, fed by values from a plist or the setters. An update
 * ages and moves the living particles, then pays out births from a fractional count of those owed;
 * draw later turns the pool into quads. Particles are stored in a space chosen by the position
 * type: births enter it through nodeToStorageTransform and drawing leaves it through
 * storageToWorldTransform, so the two must agree. Entering the scene schedules updates, and a
 * stopped, empty system drops out of the schedule until resetSystem puts it back.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// Ends within 10 µs of a frame boundary count as reached, as everywhere on the director's clock.
constexpr double kTimeEpsilon = 1e-5;
// Rates times float frame times fall a hair short of whole births; that little still counts as one.
constexpr double kBirthEpsilon = 1e-4;

// Plist numbers are doubles; out-of-range ones must not turn into undefined float conversions.
float toFloat(double value) {
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

// NaN (a particle of absurd values) counts as 0.
float clamp01(float c) {
    // NaN fails c > 0 and so lands on 0; a test written as c < 0 first would let it through.
    return c > 0 ? (c < 1 ? c : 1) : 0;
}
// 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.5, which the cast cuts to 255.
uint8_t toChannel(float c) {
    // Clamped to [0, 1], so adding a half rounds.
    return static_cast<uint8_t>(clamp01(c) * 255 + 0.5f); // NOLINT(bugprone-incorrect-roundings)
}

// Applies the linear part without the translation, as directions and accelerations must not shift
// with the node's position.
Vec2 turn(const AffineTransform& t, const Vec2& v) {
    return {t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y};
}
// The determinant is 0 when, for example, a scale is 0; callers test this before they take an
// inverse.
bool invertible(const AffineTransform& t) {
    return t.a * t.d - t.b * t.c != 0;
}

// Every system draws its own numbers, and a run of the program is repeatable.
uint32_t nextDefaultSeed() {
    // Seeds go out in order of construction, so building one more system early changes the numbers
    // of those after it.
    static uint32_t seed = 20240601;
    return seed++;
}

} // namespace

ParticleSystem::ParticleSystem() : _random(nextDefaultSeed()) {}

ParticleSystem::~ParticleSystem() {
    safeRelease(_texture);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    PropertyList plist;
    if (!plist.parseFile(plistFile)) {
        std::fprintf(stderr, "engine: particle %s\n", plist.getError().c_str());
        return nullptr;
    }
    ParticleSystem* system = createWithPropertyList(plist);
    const std::string textureName = plist.getString("textureFileName");
    if (!textureName.empty()) {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
        const size_t slash = path.rfind('/');
        // The slash stays in the folder: "fx/fire.plist" gives "fx/". A path without a slash gives
        // an empty folder, and the texture name is used alone.
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        system->setTexture(TextureCache::getInstance()->addImage(folder + textureName));
    }
    return system;
}

ParticleSystem* ParticleSystem::createWithPropertyList(const PropertyList& plist) {
    auto* system = new ParticleSystem();
    system->applyPropertyList(plist);
    system->autorelease();
    return system;
}

void ParticleSystem::applyPropertyList(const PropertyList& p) {
    auto real = [&p](const char* key) { return toFloat(p.getReal(key)); };
    auto color = [&real](const std::string& prefix) {
        return Color4F(real((prefix + "Red").c_str()), real((prefix + "Green").c_str()),
                       real((prefix + "Blue").c_str()), real((prefix + "Alpha").c_str()));
    };
    // emitterType needs no reading: gravity is the only mode there is.
    const int64_t total = p.getInteger("maxParticles");
    // Clamped while still 64 bits wide: 5000000000 becomes the maximum here, where a plain cast to
    // int would lose its value.
    setTotalParticles(static_cast<int>(std::clamp<int64_t>(total, 0, MAX_TOTAL_PARTICLES)));
    // Goes through the setter because it turns a negative rate into 0.
    setEmissionRate(real("emissionRate"));
    _duration = real("duration");
    _life = real("lifespan");
    _lifeVar = real("lifespanVariance");
    _angle = real("angle");
    _angleVar = real("angleVariance");
    _speed = real("speed");
    _speedVar = real("speedVariance");
    _gravity = Vec2(real("gravityX"), real("gravityY"));
    _radialAccel = real("radialAcceleration");
    _radialAccelVar = real("radialAccelerationVariance");
    _tangentialAccel = real("tangentialAcceleration");
    _tangentialAccelVar = real("tangentialAccelerationVariance");
    setPosition(real("sourcePositionX"), real("sourcePositionY"));
    _posVar = Vec2(real("sourcePositionVarianceX"), real("sourcePositionVarianceY"));
    _startColor = color("startColor");
    _startColorVar = color("startColorVariance");
    _endColor = color("finishColor");
    _endColorVar = color("finishColorVariance");
    _startSize = real("startSize");
    _startSizeVar = real("startSizeVariance");
    _endSize = real("finishSize");
    _endSizeVar = real("finishSizeVariance");
    _startSpin = real("rotationStart");
    _startSpinVar = real("rotationStartVariance");
    _endSpin = real("rotationEnd");
    _endSpinVar = real("rotationEndVariance");
    const int64_t type = p.getInteger("positionType");
    // Values other than 1 and 2 fall back to FREE. The field is set directly, as a system being
    // filled in has no particles to drop.
    _positionType = type == 1 ? PositionType::RELATIVE : type == 2 ? PositionType::GROUPED : PositionType::FREE;
    _blendAdditive = p.getBool("blendAdditive");
}

// ---- running ----

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
    // update unschedules a finished system, so a restart on a running scene must schedule it
    // again. Off the scene, onEnter will do it.
    if (_running && !_scheduler->isUpdateScheduled(this)) scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    _active = false;
    // Drops the fraction of a birth still owed, so a later start does not inherit it.
    _emitCounter = 0;
}

void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, MAX_TOTAL_PARTICLES);
    // New particles are appended and advanceParticles keeps their order, so cutting the tail
    // removes the youngest.
    if (_particles.size() > static_cast<size_t>(_totalParticles)) _particles.resize(_totalParticles);
}

void ParticleSystem::setPositionType(PositionType type) {
    if (type == _positionType) return;
    _positionType = type;
    _particles.clear();
}

void ParticleSystem::setTexture(Texture* texture) {
    assignRetained(_texture, texture);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    // Asked for before the particles age, so the frame in which the last one dies is still redrawn
    // and wipes it off the screen.
    if (_active || !_particles.empty()) requestRedraw();
    // The living age first, so a particle born this frame is drawn once at its birth place.
    advanceParticles(dt);
    if (_active) emit(dt);
    if (_autoRemoveOnFinish && !_active && _particles.empty() && _parent) removeFromParent();
    // Stopped with nothing alive: no frame needs it until it is reset, so a screen that keeps one ready (a touch
    // effect) can rest.
    if (!_active && _particles.empty()) unscheduleUpdate();
}

float ParticleSystem::vary(float value, float variance) {
    // Draws no random number, so giving a value its first variance shifts the sequence for all
    // later draws.
    if (variance == 0) return value;
    // Maps the generator's range onto [-1, 1]: with value 10 and variance 4, a draw of 0 gives 6
    // and the largest draw gives 14. The sum is made in double, where two large floats cannot
    // overflow.
    const double unit = static_cast<double>(_random()) / std::mt19937::max() * 2 - 1;
    return toFloat(static_cast<double>(value) + static_cast<double>(variance) * unit);
}

// Followed by storageToWorldTransform, this must amount to node to world for each type: FREE does
// it all at birth, GROUPED leaves it all to drawing, and RELATIVE splits it at the parent.
AffineTransform ParticleSystem::nodeToStorageTransform() const {
    switch (_positionType) {
    case PositionType::FREE:
        return getNodeToWorldTransform();
    case PositionType::RELATIVE:
        return getNodeToParentTransform();
    case PositionType::GROUPED:
        break;
    }
    return AffineTransform::IDENTITY;
}

AffineTransform ParticleSystem::storageToWorldTransform() const {
    switch (_positionType) {
    case PositionType::FREE:
        break;
    case PositionType::RELATIVE:
        return _parent ? _parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    case PositionType::GROUPED:
        return getNodeToWorldTransform();
    }
    return AffineTransform::IDENTITY;
}

AffineTransform ParticleSystem::storageToWorldTransform(const DrawState& state) const {
    switch (_positionType) {
    case PositionType::FREE:
        break;
    case PositionType::RELATIVE: {
        // The parent's drawing transform; an emitter scaled to nothing still shows its parent's particles.
        const AffineTransform toParent = getNodeToParentTransform();
        // state.toWorld is the parent's transform times toParent, so multiplying by the inverse
        // leaves the parent's part.
        return invertible(toParent) ? state.toWorld * toParent.inverse() : storageToWorldTransform();
    }
    case PositionType::GROUPED:
        return state.toWorld;
    }
    return AffineTransform::IDENTITY;
}

void ParticleSystem::advanceParticles(float dt) {
    if (_particles.empty()) return;
    // Gravity pulls in the screen's frame, whatever frame the particles are kept in.
    Vec2 gravity = _gravity;
    if (_positionType != PositionType::FREE) {
        const AffineTransform toWorld = storageToWorldTransform();
        // In a grouped node turned 90 degrees counter-clockwise, gravity (0, -100) is stored as
        // (-100, 0). A scale is divided out too, so the pull on screen stays the same. Without an
        // inverse, gravity is used unturned.
        if (invertible(toWorld)) gravity = turn(toWorld.inverse(), _gravity);
    }
    // Survivors slide down over the dead in place, which keeps them in order of birth.
    size_t kept = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeEpsilon) continue;
        Vec2 radial = p.position - p.origin;
        const float length = radial.length();
        // A particle exactly at its origin has no line from the emitter; zero spares it a division
        // by 0 and leaves gravity alone to act.
        radial = length > 0 ? radial / length : Vec2::ZERO;
        const Vec2 tangential(-radial.y, radial.x);
        // Velocity changes before position uses it: from rest, with gravity -100 and a step of
        // 0.1, velocity becomes -10 and the particle already moves by -1.
        p.velocity += (radial * p.radialAccel + tangential * p.tangentialAccel + gravity) * dt;
        p.position += p.velocity * dt;
        p.color.r += p.colorPerSecond.r * dt;
        p.color.g += p.colorPerSecond.g * dt;
        p.color.b += p.colorPerSecond.b * dt;
        p.color.a += p.colorPerSecond.a * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        p.rotation += p.rotationPerSecond * dt;
        if (kept != i) _particles[kept] = p;
        ++kept;
    }
    _particles.resize(kept);
}

void ParticleSystem::emit(float dt) {
    double emitting = dt;
    // Counts just the part of the frame before the end: with duration 1, 0.9 elapsed and a step of
    // 0.25, births accrue for 0.1 seconds.
    if (_duration >= 0) emitting = std::min(emitting, _duration - _elapsed);
    _elapsed += dt;
    // Fractions carry over: 30 per second at 60 frames per second adds 0.5 a frame, a birth every
    // second frame.
    if (emitting > 0) _emitCounter += emitting * _emissionRate;

    const double owed = std::floor(_emitCounter + kBirthEpsilon);
    const int room = _totalParticles - getParticleCount();
    // Compared as doubles, so a huge debt is never cast to int; the result cannot exceed the room
    // left.
    const int births = owed < room ? static_cast<int>(owed) : room;
    if (births > 0) {
        const AffineTransform toStorage = nodeToStorageTransform();
        for (int i = 0; i < births; ++i) addParticle(toStorage);
        // Charged even for a particle that addParticle refuses for lack of life.
        _emitCounter -= births;
    }
    // Births wait while the pool is full; they do not pile up into a burst for when it frees.
    if (owed >= room) _emitCounter = std::min(_emitCounter, 1.0);

    // Comes after the births, since stopSystem clears the counter and would lose the last frame's
    // share. A duration of 0 stops at the first step with nothing born.
    if (_duration >= 0 && _elapsed >= _duration - kTimeEpsilon) stopSystem();
}

void ParticleSystem::addParticle(const AffineTransform& toStorage) {
    const float life = vary(_life, _lifeVar);
    // The rates below divide by life, so zero, negative and NaN lives must end here.
    if (!(life > 0)) return;
    Particle p;
    p.timeToLive = life;

    const Vec2 birth(_sourcePosition.x + vary(0, _posVar.x), _sourcePosition.y + vary(0, _posVar.y));
    p.position = toStorage.apply(birth);
    p.origin = toStorage.apply(_sourcePosition);
    // The direction turns with the emitter; its scale does not change the speed.
    const float angle = vary(_angle, _angleVar) * kDegreesToRadians;
    const Vec2 own(std::cos(angle), std::sin(angle));
    Vec2 direction = turn(toStorage, own);
    const float length = direction.length();
    // A node scaled to nothing gives no direction, so the unturned one stands in.
    direction = length > 0 ? direction / length : own;
    p.velocity = direction * vary(_speed, _speedVar);
    p.radialAccel = vary(_radialAccel, _radialAccelVar);
    p.tangentialAccel = vary(_tangentialAccel, _tangentialAccelVar);

    const Color4F start(clamp01(vary(_startColor.r, _startColorVar.r)), clamp01(vary(_startColor.g, _startColorVar.g)),
                        clamp01(vary(_startColor.b, _startColorVar.b)), clamp01(vary(_startColor.a, _startColorVar.a)));
    const Color4F end(clamp01(vary(_endColor.r, _endColorVar.r)), clamp01(vary(_endColor.g, _endColorVar.g)),
                      clamp01(vary(_endColor.b, _endColorVar.b)), clamp01(vary(_endColor.a, _endColorVar.a)));
    p.color = start;
    // Slopes run between the clamped ends: a start red of 1.4 counts as 1, and fading to 0 over 2
    // seconds gives -0.5 per second.
    p.colorPerSecond =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

    const float startSize = std::max(0.0f, vary(_startSize, _startSizeVar));
    // Tests the configured size, not the varied one: a negative setting keeps the start size,
    // while a positive one that its variance takes below 0 ends at 0.
    const float endSize = _endSize < 0 ? startSize : std::max(0.0f, vary(_endSize, _endSizeVar));
    p.size = startSize;
    p.sizePerSecond = (endSize - startSize) / life;

    const float startSpin = vary(_startSpin, _startSpinVar);
    const float endSpin = vary(_endSpin, _endSpinVar);
    p.rotation = startSpin;
    // Angles are not wrapped, so going from 0 to 720 makes two full turns.
    p.rotationPerSecond = (endSpin - startSpin) / life;

    _particles.push_back(p);
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    // A texture that failed to load was reported by the cache; there is nothing to draw with.
    if (!_texture || _particles.empty()) return;
    const AffineTransform toWorld = storageToWorldTransform(state);
    const float opacity = state.opacity / 255.0f;
    const float red = state.color.r / 255.0f, green = state.color.g / 255.0f, blue = state.color.b / 255.0f;
    // Corners in the renderer's order (bottom left, bottom right, top left, top right); v = 0 is the top row.
    static constexpr float cornerX[4] = {-1, 1, -1, 1}, cornerY[4] = {-1, -1, 1, 1};
    static constexpr float cornerU[4] = {0, 1, 0, 1}, cornerV[4] = {1, 1, 0, 0};

    // The buffer is a member, so its memory is reused from frame to frame.
    _vertices.resize(_particles.size() * 4);
    QuadVertex* vertex = _vertices.data();
    for (const Particle& p : _particles) {
        // Alpha is clamped before the node's opacity is applied, so an excess above 1 cannot
        // offset a fade.
        const Color4B color(toChannel(p.color.r * red), toChannel(p.color.g * green), toChannel(p.color.b * blue),
                            toChannel(clamp01(p.color.a) * opacity));
        const float half = p.size / 2;
        const float radians = p.rotation * kDegreesToRadians;
        // Half the size is folded into sine and cosine, so one step turns and scales the corner.
        // At size 10 and 90 degrees, top left (-1, 1) goes to (5, 5), the top right.
        const float cs = std::cos(radians) * half, sn = std::sin(radians) * half;
        for (int i = 0; i < 4; ++i) {
            // Turned clockwise: (x, y) goes to (x cos + y sin, -x sin + y cos).
            const Vec2 corner(cornerX[i] * cs + cornerY[i] * sn, -cornerX[i] * sn + cornerY[i] * cs);
            // The corner offset passes through the transform too, so a grouped particle grows with
            // its node, while a free one keeps its size.
            vertex->position = toWorld.apply(p.position + corner);
            vertex->u = cornerU[i];
            vertex->v = cornerV[i];
            vertex->color = color;
            ++vertex;
        }
    }
    // The count is in quads, a quarter of the vertices filled above.
    renderer.drawQuads(_texture, _vertices.data(), getParticleCount(),
                       _blendAdditive ? BlendMode::ADDITIVE : BlendMode::ALPHA);
}

} // namespace engine
