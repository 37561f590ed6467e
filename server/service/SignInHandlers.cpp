// Device and social sign-in.
#include "protocol/Errors.h"
#include "protocol/Messages.h"
#include "server/friends/FriendStore.h"
#include "server/net/Crypto.h"
#include "server/service/Handlers.h"

namespace keloserver {
namespace {

// Both kinds of sign-in end here. The session is announced in the same task that signed the player
// in, and outcome.signedIn hands the player on beside the client's answer.
StorageOutcome signedIn(Store& store, const SignedInPlayer& player, const std::string& sessionTag) {
    store.announceSession(player, sessionTag);
    StorageOutcome outcome;
    outcome.answer = {{protocol::field::kUserId, player.playerId},
                      {protocol::field::kDisplayName, player.displayName},
                      {protocol::field::kNewPlayer, player.newPlayer}};
    outcome.signedIn = player;
    return outcome;
}

// resend keeps its default, so a repeated sign-in runs afresh instead of getting a stored answer.
Plan signIn(std::string routeKey, StorageTask task) {
    Plan planned;
    planned.routeKey = std::move(routeKey);
    planned.task = std::move(task);
    planned.signsIn = true;
    return planned;
}

}  // namespace

Plan signInDevice(const ServiceContext& context, const RequestView& request) {
    const std::string deviceId = request.frame.at(protocol::field::kDeviceId).get<std::string>();
    const std::string deviceOS = request.frame.at(protocol::field::kDeviceOS).get<std::string>();
    const std::string tag = request.sessionTag;
    // A device seen before signs in however often; a new one costs its address a new player.
    AddressRateLimiter* newPlayers = context.newPlayers;
    const std::string address = request.peerAddress;
    return signIn("device:" + deviceId, [deviceId, deviceOS, tag, newPlayers, address](Store& store) {
        const SignedInPlayer player = store.signInDevice(deviceId, deviceOS, nowMs(), [newPlayers, &address] {
            return !newPlayers || newPlayers->allow(address);
        });
        if (player.playerId.empty())
            return plan::failure(protocol::makeError(protocol::errorkey::kRate, protocol::errorcode::kTooManyNewPlayers));
        return signedIn(store, player, tag);
    });
}

Plan signInSocial(const ServiceContext& context, const RequestView& request) {
    const std::string token = request.frame.at(protocol::field::kAccessToken).get<std::string>();
    const std::string currentPlayer = request.playerId;
    const std::string tag = request.sessionTag;
    const SocialVerifier& verifier = context.verifier;
    // The account is known only once the token is verified, on the storage worker; one token's
    // sign-ins stay in order by its hash (never the token itself, which is a secret).
    return signIn("social:" + crypto::sha256Hex(token), [&verifier, token, currentPlayer, tag](Store& store) {
        const std::optional<SocialAccount> account = verifier.verify(token, store);
        if (!account)
            return plan::failure(
                protocol::makeError(protocol::errorkey::kAuthentication, protocol::errorcode::kNotVerified));
        const SignedInPlayer player = store.signInSocial(*account, currentPlayer, nowMs());
        // The friends list as the provider gives it today: who joined or left it since the last
        // sign-in is linked or unlinked, both ways.
        friends::FriendStore(store.database())
            .relink(player.playerId, account->name, verifier.friendAccountIds(token, *account, store), nowMs());
        return signedIn(store, player, tag);
    });
}

}  // namespace keloserver
