#pragma once
// The first scene: the launch picture and a tip while the device signs in to the backend and
// the player record is merged with the backend's copy; then the level map (signed in with
// Facebook) or the entrance.
//
// The availability handler stays registered for the whole process, so every reconnect signs in
// and merges again; the scene changes only while the splash is still showing, so a reconnect in
// the middle of a level never throws the player out of it. Device sign-in that keeps failing
// leads on to the entrance, as when offline, and so does a sign-in that has not finished
// kLeaveDeadlineSeconds after the splash showed (a backend that never becomes available, a
// connection lost half-way): the sign-in then goes on in the background when the backend comes.
#include "engine/LayerColor.h"
#include "sdk/backend/Connection.h"

class SplashScreen : public engine::LayerColor {
public:
    static constexpr int kMaxDeviceAuthFailures = 3;
    static constexpr float kLeaveDeadlineSeconds = 10.0f;

    static engine::Scene* createScene();
    static SplashScreen* create();
    ~SplashScreen() override;

    // The connection step, run 2 s after the splash shows.
    void initOptions();

    // The showing splash, or null once it has been replaced.
    static SplashScreen* showing();

private:
    SplashScreen() = default;
    void init();

    using Connection = sdk::backend::Connection;
    using Response = sdk::backend::Response;
    static void onAvailable(Connection& connection, bool available);
    static void onDeviceAuthenticated(Connection& connection, const Response& response);
    static void onDeviceAuthFailed(Connection& connection, const Response& response);
    static void onFirstPlayerData(Connection& connection, const Response& response);
    static void onFacebookBound(Connection& connection, const Response& response);
    static void onSecondPlayerData(Connection& connection, const Response& response);
    static void authenticateDevice(Connection& connection);
    // Leaves for `scene`, but only from a splash that is still showing.
    static void leaveFor(engine::Scene* (*make)());
};
