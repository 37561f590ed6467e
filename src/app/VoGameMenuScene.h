#pragma once
// The entrance: Facebook log-in (or log-out) and PLAY over the launch picture; PLAY alone,
// centred, on a platform without social login. In the background it refreshes the level content
// from the backend.
#include <string>

#include "engine/Scene.h"
#include "sdk/backend/Connection.h"

class KeloButton;
namespace engine {
class Sprite;
}

class VoGameMenuScene : public engine::Layer {
public:
    static constexpr int kFacebookTag = 1;
    static constexpr int kPlayTag = 2;

    static engine::Scene* createScene(bool facebookLoggedIn);
    static VoGameMenuScene* create();
    ~VoGameMenuScene() override;
    void initOptions(bool facebookLoggedIn);
    // A Facebook log-in succeeded: bind the account with the backend and merge
    // (backend/SignInFlow.h), then go to the map if the entrance still shows.
    static void accessTokenGranted(const std::string& token);

    bool facebookLoggedIn = false;

private:
    VoGameMenuScene() = default;
    void init();
    static VoGameMenuScene* showing();
    void onButton(const KeloButton& button);
    // Where the buttons go across: the portrait column, narrowed to the sharp picture.
    engine::Rect buttonColumn() const;

    engine::Sprite* picture_ = nullptr;  // the sharp launch picture

    using Connection = sdk::backend::Connection;
    using Response = sdk::backend::Response;
    static void onContent(Connection& connection, const Response& response);
};
