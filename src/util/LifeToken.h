#pragma once

#include <memory>
#include <utility>

// For a screen that hands callbacks to something that outlives it (the API client and the host keep the last
// callbacks they were given; a dialog may close after its screen is gone). A callback wrapped by whileAlive()
// does nothing once the token, a member of the screen, has gone with it.
class LifeToken {
public:
    template <class F> auto whileAlive(F fn) const {
        return [life = std::weak_ptr<const bool>(alive), fn = std::move(fn)](auto&&... args) {
            if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};
