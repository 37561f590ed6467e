#pragma once
// Hears the sign-ins of every server instance on one PostgreSQL database (LISTEN on the session
// channel) on a thread of its own, and hands each to a call-back. A lost connection is opened
// again after a second; since news may have been missed meanwhile, onReconnected then runs so
// the server can ask the database about its signed-in players.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "server/storage/Store.h"

struct pg_conn;

namespace keloserver {

class SessionNewsListener {
public:
    using Heard = std::function<void(const SessionNews& news)>;

    // Connects and listens before returning; throws DatabaseError when it cannot.
    SessionNewsListener(std::string databaseUrl, Heard heard, std::function<void()> onReconnected,
                std::function<void(const std::string&)> log);
    ~SessionNewsListener();
    SessionNewsListener(const SessionNewsListener&) = delete;
    SessionNewsListener& operator=(const SessionNewsListener&) = delete;

private:
    void listen();
    void loop();
    // Waits for news or for the stop; false when the connection broke.
    bool receive();

    const std::string url_;
    Heard heard_;
    std::function<void()> onReconnected_;
    std::function<void(const std::string&)> log_;
    pg_conn* conn_ = nullptr;
    int wakeFd_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace keloserver
