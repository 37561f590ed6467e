#pragma once
// The delivery half of a connection, shared by its implementations: call-back registration,
// pending requests with their time-outs, and a queue of what has arrived, handed to the game
// only inside update(). An implementation transmits requests its own way and posts what comes
// back (availability, answers, pushed messages) with the post functions, from the main thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/backend/Connection.h"

namespace sdk::backend {

class QueuedConnection : public Connection {
public:
    void setAvailabilityCallback(AvailabilityCallback callback) override { onAvailable_ = std::move(callback); }
    void setAuthenticatedCallback(AuthenticatedCallback callback) override {
        onAuthenticated_ = std::move(callback);
    }
    void setMessageListener(const std::string& messageType, MessageCallback callback) override;
    bool isAvailable() const override { return available_; }

    // Gives the request the next request id, keeps it pending until it is answered or times
    // out, and hands it to transmit().
    void send(const Request& request, ResponseCallback onResponse, ResponseCallback onError,
              int timeoutSeconds = kDefaultTimeoutSeconds) override;
    // Delivers, in arrival order, what was posted before this call, then the time-outs that are
    // due. What a call-back posts or sends waits for the next update.
    void update(float dt) override;

    // Requests sent and not yet answered or timed out.
    size_t pendingCount() const { return pending_.size(); }
    bool isPending(const std::string& requestId) const;

protected:
    // Request ids are the prefix followed by a counter from 1; the prefix starts empty. An
    // implementation whose service remembers ids across connections makes the prefix unique.
    void setRequestIdPrefix(std::string prefix) { requestIdPrefix_ = std::move(prefix); }
    // The request, already given its id; sending it is the implementation's business.
    virtual void transmit(const Request& request, const std::string& requestId, int timeoutSeconds,
                          bool hasResponseCallback, bool hasErrorCallback) = 0;

    void postAvailability(bool available);
    // The answer to the request with this id; an answer to no pending request is dropped.
    void postAnswer(const std::string& requestId, nlohmann::json body);
    void postMessage(nlohmann::json body);
    // Answers every pending request with this error now, as a time-out would: for a connection
    // that will never reach the service again.
    void failPending(const nlohmann::json& error);
    // The error of a request that got no answer in time: {"timeout": "NO_ANSWER"}.
    static nlohmann::json timeoutError();
    // {"requestId": id, "error": error}, an answer made by the connection itself.
    static nlohmann::json errorAnswer(const std::string& requestId, const nlohmann::json& error);

private:
    struct Pending {
        std::string requestId;
        std::string type;
        ResponseCallback onResponse;
        ResponseCallback onError;
        double deadline;
    };
    struct Arrival {
        enum class Kind { AVAILABILITY, ANSWER, MESSAGE } kind;
        bool available = false;
        std::string requestId;
        nlohmann::json body;
    };

    // Takes the arrival's body: an answer is untrusted and may be large, so it is moved into the
    // response, never copied.
    void deliver(Arrival&& arrival);
    void complete(const Pending& request, const Response& response);
    // Takes the pending request with this id out of the list; false when there is none.
    bool takePending(const std::string& requestId, Pending& taken);
    void expireOverdue();

    AvailabilityCallback onAvailable_;
    AuthenticatedCallback onAuthenticated_;
    std::map<std::string, MessageCallback> listeners_;
    std::vector<Pending> pending_;  // in the order sent
    std::vector<Arrival> arrivals_;
    bool available_ = false;
    double clock_ = 0;
    std::uint64_t nextRequestId_ = 1;
    std::string requestIdPrefix_;
};

}  // namespace sdk::backend
