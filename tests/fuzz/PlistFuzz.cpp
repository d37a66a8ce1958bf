// The plist reader on any bytes; whatever it accepts is run as a particle system for a few frames and drawn,
// so absurd values (huge rates, tiny lives, NaN-making sizes) meet the emitter too.
#include "engine/base/AutoreleasePool.h"
#include "engine/io/PropertyList.h"
#include "engine/platform/RecordingRenderer.h"
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzTexture : public engine::Texture {
public:
    int getPixelsWide() const override { return 8; }
    int getPixelsHigh() const override { return 8; }
    const std::string& getPath() const override { return _path; }

private:
    std::string _path = "fuzz.png";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PropertyList plist;
    if (!plist.parse(data, size)) {
        if (plist.getError().empty() || plist.size() != 0) std::abort();
        return 0;
    }
    static FuzzTexture* texture = new FuzzTexture();
    auto* system = engine::ParticleSystem::createWithPropertyList(plist);
    // The cap of the engine is far more than a fuzz run needs to cover the same code.
    system->setTotalParticles(std::min(system->getTotalParticles(), 300));
    system->setTexture(texture);
    engine::RecordingRenderer renderer;
    for (float dt : {0.0f, 1.0f / 60, 0.25f, 1.0f / 60, 3.0f}) {
        system->update(dt);
        system->draw(renderer, engine::DrawState());
    }
    system->stopSystem();
    system->update(0.5f);
    system->resetSystem();
    system->update(1.0f / 60);
    system->draw(renderer, engine::DrawState());
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
