/*
 * Keeps two queues: requests waiting for an answer, and arrivals waiting for the next frame. send
 * adds to the first and hands the request to transmit; the post methods add to the second.
 * Call-backs run from update, which delivers the arrivals in the order they were posted, then
 * answers overdue requests with the time-out error. Taking a request out of pending_ before
 * completing it is what limits it to one answer.
 */
#include "sdk/backend/QueuedConnection.h"

#include <algorithm>
#include <utility>

#include "protocol/Errors.h"
#include "protocol/Messages.h"

namespace sdk::backend {

nlohmann::json QueuedConnection::timeoutError() {
    return protocol::makeError(protocol::errorkey::kTimeout, protocol::errorcode::kNoAnswer);
}

nlohmann::json QueuedConnection::errorAnswer(const std::string& requestId, const nlohmann::json& error) {
    return {{protocol::kRequestId, requestId}, {protocol::kError, error}};
}

void QueuedConnection::setMessageListener(const std::string& messageType, MessageCallback callback) {
    listeners_[messageType] = std::move(callback);
}

void QueuedConnection::send(const Request& request, ResponseCallback onResponse, ResponseCallback onError,
                            int timeoutSeconds) {
    const std::string requestId = requestIdPrefix_ + std::to_string(nextRequestId_++);
    // Read before the moves below, which leave both functions in an unspecified state.
    const bool hasResponse = static_cast<bool>(onResponse);
    const bool hasError = static_cast<bool>(onError);
    // Queued before transmit, so that an answer posted or a failPending called from within it
    // finds the request. With clock_ at 10 and a time-out of 15 the deadline is 25; a negative
    // time-out counts as 0 and is due at the next update.
    pending_.push_back({requestId, request.getType(), std::move(onResponse), std::move(onError),
                        clock_ + std::max(timeoutSeconds, 0)});
    transmit(request, requestId, timeoutSeconds, hasResponse, hasError);
}

void QueuedConnection::update(float dt) {
    clock_ += dt;
    std::vector<Arrival> arrived;
    // Emptied first, so that whatever a call-back posts waits for the next update instead of
    // growing the vector being walked. Arrivals also go before expiry, so an answer delivered in
    // the frame of its deadline still counts.
    arrived.swap(arrivals_);
    for (Arrival& arrival : arrived) deliver(std::move(arrival));
    expireOverdue();
}

void QueuedConnection::postAvailability(bool available) {
    arrivals_.push_back({Arrival::Kind::AVAILABILITY, available, "", nullptr});
}

void QueuedConnection::postAnswer(const std::string& requestId, nlohmann::json body) {
    arrivals_.push_back({Arrival::Kind::ANSWER, false, requestId, std::move(body)});
}

void QueuedConnection::postMessage(nlohmann::json body) {
    arrivals_.push_back({Arrival::Kind::MESSAGE, false, "", std::move(body)});
}

void QueuedConnection::deliver(Arrival&& arrival) {
    switch (arrival.kind) {
        case Arrival::Kind::AVAILABILITY:
            available_ = arrival.available;
            if (onAvailable_) onAvailable_(*this, available_);
            break;
        case Arrival::Kind::ANSWER: {
            Pending request;
            if (takePending(arrival.requestId, request)) complete(request, Response(std::move(arrival.body)));
            break;
        }
        case Arrival::Kind::MESSAGE: {
            const Message message(std::move(arrival.body));
            const auto listener = listeners_.find(message.getType());
            // Copied: the listener may replace itself while it runs.
            if (listener != listeners_.end() && listener->second) MessageCallback(listener->second)(*this, message);
            break;
        }
    }
}

bool QueuedConnection::isPending(const std::string& requestId) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.requestId == requestId; });
}

void QueuedConnection::failPending(const nlohmann::json& error) {
    // The requests stay in pending_ until update delivers these errors, so a real answer posted
    // earlier still wins and the error behind it is dropped.
    for (const Pending& request : pending_) postAnswer(request.requestId, errorAnswer(request.requestId, error));
}

bool QueuedConnection::takePending(const std::string& requestId, Pending& taken) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.requestId == requestId; });
    if (it == pending_.end()) return false;
    taken = std::move(*it);
    pending_.erase(it);
    return true;
}

void QueuedConnection::complete(const Pending& request, const Response& response) {
    if (!response.getHasErrors() && isAuthenticationRequest(request.type) && onAuthenticated_) {
        const nlohmann::json& userId = response.get(protocol::field::kUserId);
        if (userId.is_string()) onAuthenticated_(*this, userId.get<std::string>());
    }
    if (response.getHasErrors() && request.onError) {
        request.onError(*this, response);
    } else if (request.onResponse) {
        request.onResponse(*this, response);
    }
}

void QueuedConnection::expireOverdue() {
    // Collected before any call-back runs, since a call-back may send and so push onto pending_,
    // which would invalidate the iterator.
    std::vector<Pending> overdue;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->deadline <= clock_) {
            overdue.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& request : overdue) {
        complete(request, Response(errorAnswer(request.requestId, timeoutError())));
    }
}

}  // namespace sdk::backend
