#pragma once
// One live session per player. A sign-in claims the player with the generation the database gave
// it; the session holding the highest generation is the live one and every older one is ended.
// Sign-ins on other server instances arrive through observe() (PostgreSQL notifications), so
// the rule holds across instances sharing one database: whichever order the news arrives in,
// the newest sign-in survives. Every session has a tag unique over all instances; news carries
// the tag of the session that signed in, so a session never takes its own sign-in, heard back
// before its claim, for somebody else's.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace keloserver {

class LiveSession {
public:
    virtual ~LiveSession() = default;
    // Tells the client its session ended and closes the connection; may be called from any thread.
    virtual void terminate() = 0;
};

class SessionRegistry {
public:
    // The session signed the player in with this generation. When a newer sign-in already holds
    // the player, the claiming session is ended instead.
    void claim(const std::string& playerId, std::int64_t generation, const std::string& sessionTag,
               const std::shared_ptr<LiveSession>& session);
    // The session closed or signed in as someone else.
    void release(const std::string& playerId, const LiveSession* session);
    // A sign-in of the player with this generation happened somewhere, by the tagged session
    // ("" when it is not known which).
    void observe(const std::string& playerId, std::int64_t generation, const std::string& sessionTag);

    std::vector<std::pair<std::string, std::int64_t>> signedIn() const;

private:
    struct Holder {
        std::int64_t generation = 0;
        std::string sessionTag;
        std::weak_ptr<LiveSession> session;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Holder> holders_;
    struct Heard {
        std::int64_t generation = 0;
        std::int64_t atMs = 0;
    };
    // Whether news of a newer sign-in elsewhere came for the player lately; forgets old news.
    bool heardNewer(const std::string& playerId, std::int64_t generation);
    void forgetOldNews(std::int64_t nowMs);

    // The newest generation heard of, lately, for players without a local session: the news of
    // a sign-in elsewhere can overtake this instance's own claim of an older sign-in, which must
    // then end at once. Kept for a short while only, so it stays small.
    std::unordered_map<std::string, Heard> heard_;
    std::size_t heardSinceSweep_ = 0;
};

}  // namespace keloserver
