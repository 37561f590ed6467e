/*
 * Runs the server's service and identity provider inside the fuzzing process, with no sockets. One
 * world, built on first use, holds the settings, database, storage pool and service that the
 * inputs share, so what one input stores is there for the next. A driven connection stands in for
 * the network: the server hands it frames, a close code and work to run, and the fuzzing thread
 * runs that work while it waits for an answer. Open a connection first, then do the handshake and
 * sign-in, then send frames.
 */
#include "targets/ServerWorld.h"

#include <chrono>
#include <future>

#include "FuzzSupport.h"
#include "protocol/Errors.h"
#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "server/identity/IdentityProvider.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/ProviderVerifier.h"
#include "server/net/Crypto.h"
#include "server/service/Content.h"
#include "server/service/Log.h"
#include "server/storage/Schema.h"

namespace fuzz {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Longer than any answer takes, shorter than libFuzzer's time-out: a wait this long is a hang.
constexpr auto kAnswerWait = 5s;

std::string newId() { return keloserver::crypto::randomHexId(12); }

}  // namespace

ServerWorld& ServerWorld::get() {
    // Never destroyed: its storage thread may still be waking when the process exits.
    static ServerWorld* const world = new ServerWorld();
    return *world;
}

// The order matters. The limits are assigned as a whole before newPlayersPerHour is set, since
// that assignment replaces every member. The settings are complete before the database is opened
// from them, and the storage pool and verifier exist before the service that is given references
// to them.
ServerWorld::ServerWorld() {
    keloserver::setLogEnabled(false);
    settings_.listenHost = "127.0.0.1";
    settings_.dataDir = scratchDirectory("server");
    settings_.database = "sqlite:" + settings_.dataDir + "kelotile-server.db";
    settings_.apiKey = "fuzz-api-key";
    settings_.apiSecret = "fuzz-api-secret";
    settings_.authors = {kAuthorDevice};
    // The rate limit is the connection's own business, not what an input should run into.
    settings_.limits = {protocol::kDefaultMaxMessageBytes, protocol::kDefaultMaxUploadBytes, 1e9, 1e9, 10, 120, 10000};
    settings_.identity.enabled = true;
    settings_.identity.appId = "483920571046";
    settings_.identity.appSecret = "fuzz-app-secret";
    // Inputs are many sign-ins from one address: the limits and the slow hash of a real
    // server would only turn them all into refusals, and take seconds each.
    settings_.limits.newPlayersPerHour = 1e9;
    settings_.identity.passwordIterations = 1000;
    settings_.identity.attemptsPerMinute = 1e9;
    settings_.identity.accountAttemptsPerMinute = 1e9;
    settings_.identity.newAccountsPerHour = 1e9;
    settings_.contentFile = std::string(KELO_ASSET_DIR) + "/mapObjects.json";

    // Schema and content are put in place through a separate database handle before the pool opens
    // the same database, so storage tasks find both ready. The seeding runs in one transaction.
    const std::unique_ptr<keloserver::Database> db = keloserver::openDatabase(settings_.database);
    keloserver::upgradeSchema(*db);
    keloserver::Store seeding(*db, newId);
    db->begin();
    keloserver::seedContentIfEmpty(seeding, settings_.contentFile);
    db->commit();

    storage_ = std::make_unique<keloserver::StoragePool>(settings_.database, 1, newId, [](const std::string&) {});
    verifier_ = std::make_unique<keloserver::identity::ProviderVerifier>(settings_.identity);
    service_ = std::make_unique<keloserver::Service>(settings_, *storage_, registry_, *verifier_);
    identity_ = std::make_unique<keloserver::identity::IdentityProvider>(settings_.identity, *storage_);
    service_->addHttpRoute(*identity_);
}

// Turns the pool's call-back into a blocking call. The promise is shared with the call-back
// because a task may finish after the wait has timed out and this function has returned; a local
// promise would then be gone. An empty result means a time-out or that the pool itself reported no
// outcome.
std::optional<keloserver::StorageOutcome> ServerWorld::store(keloserver::StorageTask task) {
    auto outcome = std::make_shared<std::promise<std::optional<keloserver::StorageOutcome>>>();
    std::future<std::optional<keloserver::StorageOutcome>> waited = outcome->get_future();
    storage_->submit("fuzz", std::move(task),
                     [outcome](std::optional<keloserver::StorageOutcome> done) { outcome->set_value(std::move(done)); });
    if (waited.wait_for(kAnswerWait) != std::future_status::ready) {
        check(false, "a storage task never finished");
        return std::nullopt;
    }
    return waited.get();
}

keloserver::HttpResponse ServerWorld::serveHttp(const keloserver::HttpRequest& request) {
    struct Replies {
        std::mutex mutex;
        std::condition_variable came;
        std::vector<keloserver::HttpResponse> responses;
    };
    // Shared for the same reason: a reply that comes after the time-out still finds the mutex and
    // list alive.
    auto replies = std::make_shared<Replies>();
    identity_->serve(request, "127.0.0.1", [replies](keloserver::HttpResponse response) {
        std::lock_guard<std::mutex> lock(replies->mutex);
        replies->responses.push_back(std::move(response));
        replies->came.notify_all();
    });
    // Locked only after serve returns, because a reply given during that call takes the same
    // mutex. Such an early reply is not lost: the wait tests the list before it sleeps.
    std::unique_lock<std::mutex> lock(replies->mutex);
    const bool answered = replies->came.wait_for(lock, kAnswerWait, [&] { return !replies->responses.empty(); });
    check(answered, "the identity provider never answered");
    if (!answered) return keloserver::HttpResponse();
    // A second reply would come from the same storage call-back, right after the first.
    replies->came.wait_for(lock, 1ms, [&] { return replies->responses.size() > 1; });
    check(replies->responses.size() == 1, "the identity provider answered twice");
    return replies->responses.front();
}

std::string ServerWorld::freshAccessToken() {
    const std::string appId = settings_.identity.appId;
    // Creates a new account for each token, with a random part in its address so that repeated
    // calls do not collide. The time passed with the token is a day ahead: 86400 * 1000 =
    // 86,400,000 ms.
    const auto outcome = store([appId](keloserver::Store& store) {
        keloserver::identity::IdentityStore identities(store.database());
        const std::string account =
            identities.create("fuzz-" + newId() + "@example.org", "Fuzz", std::nullopt, keloserver::nowMs()).id;
        keloserver::StorageOutcome made;
        made.answer = {{"token", identities.issueToken(account, appId, "", keloserver::nowMs() + 86400 * 1000LL)}};
        return made;
    });
    check(outcome.has_value(), "no access token could be issued");
    return outcome ? outcome->answer["token"].get<std::string>() : "";
}

// --- the driven connection -------------------------------------------------------------------

std::shared_ptr<DrivenConnection> DrivenConnection::open() {
    // The object must be owned by a shared_ptr before the server's connection is made on it, as
    // liveSession and terminate rely on that ownership.
    std::shared_ptr<DrivenConnection> made(new DrivenConnection());
    ServerWorld& world = ServerWorld::get();
    made->connection_ =
        std::make_unique<keloserver::Connection>(world.service(), *made, world.service().nextConnectionNumber());
    // The challenge is expected during this call: the frames are looked at straight after it,
    // without running any queued work.
    made->connection_->opened();
    check(made->sent_.size() == 1, "a connection does not open with one challenge");
    protocol::ParseFault fault;
    made->challenge_ = protocol::parseBounded(made->sent_.empty() ? "" : made->sent_.front(), fault);
    check(!protocol::handshake::nonceOf(made->challenge_).empty(), "the challenge carries no nonce");
    made->sent_.clear();
    return made;
}

DrivenConnection::DrivenConnection() = default;

DrivenConnection::~DrivenConnection() {
    if (connection_) connection_->closed("the input ended");
}

// Wakes nobody: pumpUntil tests its condition again after each piece of work, and so sees the
// frames that work sent.
void DrivenConnection::send(keloserver::OutgoingFrame frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back(frame.text());
}

// Nothing is really closed; a code other than 0 is the mark that ends the wait for an answer.
void DrivenConnection::closeAfterSending(std::uint16_t code, const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    closedWith_ = code;
}

// Only queues the work. It runs later in pumpUntil, on the thread that drives the connection, one
// piece at a time and in the order queued, so other threads can hand work over without entering
// the connection themselves.
void DrivenConnection::onStrand(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

// The fallback pointer holds this address but owns nothing, so it does not keep the object alive
// and must not be kept.
std::shared_ptr<keloserver::LiveSession> DrivenConnection::liveSession() {
    if (auto self = weak_from_this().lock()) return self;
    // Closing, from the destructor: the registry only compares the address then.
    return std::shared_ptr<keloserver::LiveSession>(std::shared_ptr<keloserver::LiveSession>(), this);
}

// Queued rather than called directly, so the connection is not re-entered from the caller's
// thread. The captured pointer keeps this object alive until the work has run.
void DrivenConnection::terminate() {
    onStrand([self = shared_from_this()] { self->connection_->terminated(); });
}

// Runs queued work until done() holds. done() is called with the mutex held, so it must not lock
// it again. The deadline is set once for the whole call, not for each piece of work; false means
// it passed with the queue empty.
bool DrivenConnection::pumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kAnswerWait;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done()) {
        if (!wake_.wait_until(lock, until, [this] { return !work_.empty(); })) return false;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        // Unlocked while the work runs, since the work may send a frame or queue more work, and
        // both take this mutex.
        lock.unlock();
        work();
        lock.lock();
    }
    return true;
}

// Sends one frame and returns what the server sent in reply, or nothing if the connection is
// already closing. Work left from the previous frame is run first, until the connection wants to
// read again.
std::vector<json> DrivenConnection::send(std::string_view text) {
    std::vector<json> answers;
    if (closing()) return answers;
    pumpUntil([this] { return connection_->wantsToRead(); });
    // Earlier frames stay in the list, so its size marks where this answer begins: with 2 frames
    // there already, the answers start at index 2. The lock is released before the frame goes in,
    // because an answer may be sent during that call.
    const std::size_t before = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_.size();
    }();
    connection_->received(text);
    // A close without a frame also ends the wait, and the result is then empty.
    const bool answered = pumpUntil([this, before] { return sent_.size() > before || closedWith_ != 0; });
    check(answered, "a frame was never answered");
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = before; i < sent_.size(); ++i) {
        protocol::ParseFault fault;
        answers.push_back(protocol::parseBounded(sent_[i], fault));
        check(fault == protocol::ParseFault::None && answers.back().is_object(), "the server sent a frame that is not a JSON object");
    }
    return answers;
}

// Needs the challenge that open() stored: the proof is an HMAC of its nonce under the API secret.
// The device signed in is the one the settings list as an author.
void DrivenConnection::handshakeAndSignIn() {
    const keloserver::ServerSettings& settings = ServerWorld::get().settings();
    const std::string proof =
        keloserver::crypto::hmacSha256Base64(settings.apiSecret, protocol::handshake::nonceOf(challenge_));
    const auto accepted = send(protocol::handshake::request(settings.apiKey, proof).dump());
    check(accepted.size() == 1 && protocol::handshake::isAccepted(accepted.front()), "the right handshake was refused");
    const auto signedIn = send(json{{protocol::kClass, protocol::kDeviceAuthenticationRequest},
                                    {protocol::field::kDeviceId, ServerWorld::kAuthorDevice},
                                    {protocol::field::kDeviceOS, "LINUX"},
                                    {protocol::kRequestId, "fuzz-sign-in"}}
                                   .dump());
    check(signedIn.size() == 1 && !protocol::hasError(signedIn.front()), "the author's device could not sign in");
}

std::string withPlaceholders(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "@" + name + "@";
        // The search goes on after the inserted value, so a value that contains its own mark is
        // not expanded for ever. In "a@TOKEN@b" with the value "xyz", the mark at 1 is replaced
        // and the search resumes at 4, on the "b".
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace fuzz
