#pragma once
// The client of the game backend, reached as a process-wide singleton.
//
// This build has no connection to the backend yet: the client is never ready, so every request
// is a silent no-op, as a request made offline is. Nothing is queued and no call-back ever runs;
// callers must not wait for an answer.
class GSHelper {
public:
    static GSHelper* getInstance();

    // Sends the new gem total (not the change) as event "updatePlayerGem", attribute "amount".
    void updateGem(int gem);

private:
    GSHelper() = default;
};
