#pragma once
// The first scene: the launch picture and a tip while the sign-in runs (backend/SignInFlow.h);
// it shows the flow's stages and leaves for the level map (signed in with Facebook) or the
// entrance (a guest, offline, or a device the backend keeps refusing).
//
// The flow outlives the splash: every reconnect signs in and merges again, but the scene changes
// only while the splash is still showing, so a reconnect in the middle of a level never throws the
// player out of it. A sign-in that has not finished kLeaveDeadlineSeconds after the splash showed
// (a backend that never becomes available, a connection lost half-way) leads on to the entrance
// as when offline; the sign-in then goes on in the background when the backend comes.
#include <memory>

#include "backend/SignInFlow.h"
#include "engine/LayerColor.h"

class SplashScreen : public engine::LayerColor, public SignInFlow::View {
public:
    static constexpr int kMaxDeviceAuthFailures = SignInFlow::kMaxDeviceAuthFailures;
    static constexpr float kLeaveDeadlineSeconds = 10.0f;

    static engine::Scene* createScene();
    static SplashScreen* create();
    ~SplashScreen() override;

    // The connection step, run 2 s after the splash shows: starts the sign-in.
    void initOptions();

    void signInReached(SignInFlow::Stage stage) override;

private:
    SplashScreen() = default;
    void init();
    // Leaves for `scene`, but only from a splash that is still showing, and only once.
    void leaveFor(engine::Scene* (*make)());

    std::shared_ptr<SignInFlow> signIn_;
    bool left_ = false;
};
