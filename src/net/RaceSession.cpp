/*
 * Keeps the pointers of session and listener matched, so that neither is left pointing at a
 * destroyed partner.
 */
#include "net/RaceSession.h"

RaceSessionListener::~RaceSessionListener() {
    if (joinedSession) joinedSession->leave(*this);
}

RaceSession::~RaceSession() {
    if (listener) listener->joinedSession = nullptr;
}

void RaceSession::join(RaceSessionListener& joining) {
    if (listener == &joining) return;
    // Leaving the former session first keeps a listener from being held by two sessions.
    if (joining.joinedSession) joining.joinedSession->leave(joining);
    if (listener) listener->joinedSession = nullptr;
    listener = &joining;
    joining.joinedSession = this;
}

void RaceSession::leave(RaceSessionListener& leaving) {
    if (listener != &leaving) return;
    listener = nullptr;
    leaving.joinedSession = nullptr;
}
