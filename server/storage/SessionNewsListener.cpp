/*
 * Keeps a dedicated connection listening and waits on its socket and on a pipe at once, so that
 * news or a stop can wake the thread. The call-backs for news and reconnects run on that thread.
 * When the connection breaks, the loop retries until it listens again or is stopped.
 */
#include "server/storage/SessionNewsListener.h"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include "server/storage/PostgresDatabase.h"

namespace keloserver {

SessionNewsListener::SessionNewsListener(std::string databaseUrl, Heard heard, std::function<void()> onReconnected,
                         std::function<void(const std::string&)> log)
    : url_(std::move(databaseUrl)), heard_(std::move(heard)), onReconnected_(std::move(onReconnected)),
      log_(std::move(log)) {
    if (pipe(wakeFd_) != 0) throw DatabaseError("cannot make a pipe for the session news");
    listen();
    // Started last, because the loop uses the pipe and the connection at once.
    thread_ = std::thread([this] { loop(); });
}

SessionNewsListener::~SessionNewsListener() {
    stopping_ = true;
    const char wake = 1;
    // The flag is set before this byte, so the woken thread sees it. Nothing reads the byte, so
    // later polls return at once too.
    [[maybe_unused]] const ssize_t written = write(wakeFd_[1], &wake, 1);
    // The thread must end before the connection and the pipe it uses are closed.
    if (thread_.joinable()) thread_.join();
    PQfinish(conn_);
    close(wakeFd_[0]);
    close(wakeFd_[1]);
}

void SessionNewsListener::listen() {
    PQfinish(conn_);
    // Cleared so that a failed connect does not leave a freed pointer to be finished again.
    conn_ = nullptr;
    conn_ = connectPostgres(url_);
    PGresult* result = PQexec(conn_, (std::string("LISTEN ") + kSessionChannel).c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) throw DatabaseError(std::string("cannot listen for sign-ins: ") + PQerrorMessage(conn_));
}

bool SessionNewsListener::receive() {
    pollfd fds[2] = {{PQsocket(conn_), POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    // An interrupted poll is not a broken connection; the loop simply waits again.
    if (poll(fds, 2, -1) < 0) return true;
    if (stopping_) return true;
    if (!PQconsumeInput(conn_)) return false;
    // One read can bring several notifications, so all are taken before the next wait.
    while (PGnotify* note = PQnotifies(conn_)) {
        SessionNews news;
        if (readSessionNews(note->extra, news)) heard_(news);
        PQfreemem(note);
    }
    return PQstatus(conn_) == CONNECTION_OK;
}

void SessionNewsListener::loop() {
    while (!stopping_) {
        if (receive()) continue;
        log_("session news: the connection to PostgreSQL broke; listening again");
        while (!stopping_) {
            pollfd wake = {wakeFd_[0], POLLIN, 0};
            // A one-second pause that a stop cuts short.
            poll(&wake, 1, 1000);
            if (stopping_) return;
            try {
                listen();
                // Runs after listening has resumed, so a sign-in during the catch-up is still
                // heard.
                onReconnected_();
                break;
            } catch (const DatabaseError& error) {
                log_(std::string("session news: ") + error.what());
            }
        }
    }
}

}  // namespace keloserver
