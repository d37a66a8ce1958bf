#pragma once

#include <functional>
#include <memory>
#include <utility>

// For a screen that hands callbacks to something that outlives it (the API client and the host keep the last
// callbacks they were given; a dialog may close after its screen is gone). A callback wrapped by whileAlive()
// does nothing once the token, a member of the screen, has gone with it.
//
// The API client and the host bridge take the owner's token with every callback and keep the callback behind
// it, so a screen hands them its token and plain member calls.
class LifeToken {
public:
    LifeToken() = default;
    // A copy belongs to another owner: it is a token of its own, and the callbacks of the original go with the
    // original. Nor does an owner take another's token.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) = delete;

    template <class F> auto whileAlive(F fn) const {
        return [life = std::weak_ptr<const bool>(alive), fn = std::move(fn)](auto&&... args) {
            if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    // For a keeper of callbacks: `fn` behind the token, and an empty callback left empty, so the keeper can
    // still tell that nobody waits for the answer.
    template <class... Args> std::function<void(Args...)> hold(std::function<void(Args...)> fn) const {
        if (!fn) return fn;
        return whileAlive(std::move(fn));
    }

    // The token of the game itself, which never goes: for answers that reach only what lasts as long as the
    // game (the shared popups, a screen looked up when the answer comes), never the members of a screen.
    static const LifeToken& game() {
        static const LifeToken token;
        return token;
    }

private:
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};
