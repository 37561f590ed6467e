/*
 * Gathers counts and latencies as they are reported and turns them into text when asked. The
 * reporting calls update plain fields under the Metrics mutex; durations go to a RecentLatency,
 * which has a mutex of its own, and the two locks are taken one after the other, not nested. Each
 * duration is recorded twice there, in a half-window that gets rotated and in a lifetime histogram
 * that is not cleared.
 */
#include "server/ops/Metrics.h"

#include <cstdio>
#include <sstream>

namespace keloserver::ops {
namespace {

const char* nameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok: return "ok";
        case Outcome::Refused: return "refused";
        case Outcome::Unavailable: return "unavailable";
    }
    return "unknown";
}

std::string number(double value) {
    char text[32];
    // Six significant digits: 0.0123456789 becomes 0.0123457. Counters are streamed as integers
    // instead, so that large ones keep all their digits.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void header(std::ostringstream& out, const std::string& name, const char* type, const std::string& help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

void latency(std::ostringstream& out, const std::string& name, const std::string& what, RecentLatency& window) {
    const auto [p50, p99] = window.medianAndP99();
    header(out, name + "_p50_seconds", "gauge", "Median " + what + " of the last minute.");
    out << name << "_p50_seconds " << number(p50) << '\n';
    header(out, name + "_p99_seconds", "gauge", "99th percentile " + what + " of the last minute.");
    out << name << "_p99_seconds " << number(p99) << '\n';
    header(out, name + "_seconds", "summary", "The " + what + " of all since the start.");
    // Both are read without the window's mutex, so they can already include a recording made after
    // the quantiles were taken.
    out << name << "_seconds_count " << window.count() << '\n' << name << "_seconds_sum " << number(window.sumSeconds())
        << '\n';
}

}  // namespace

// Callers hold mutex_. With halves of 30 s, a call 29 s after started_ changes nothing, one at 40
// s moves the current counts to previous_, and one at 60 s or later drops both. No timer drives
// this: the next record or read does, and the new half starts at that moment.
void RecentLatency::rotateIfDue(std::chrono::steady_clock::time_point now) {
    if (now - started_ < half_) return;
    previous_.clear();
    // A quiet minute leaves nothing behind.
    if (now - started_ < 2 * half_) previous_.add(current_);
    current_.clear();
    started_ = now;
}

void RecentLatency::record(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    rotateIfDue(std::chrono::steady_clock::now());
    current_.record(seconds);
    lifetime_.record(seconds);
}

std::pair<double, double> RecentLatency::medianAndP99() {
    std::lock_guard<std::mutex> lock(mutex_);
    rotateIfDue(std::chrono::steady_clock::now());
    // The counts of both halves are merged first, since the quantile of the whole cannot be worked
    // out from a quantile of each.
    LatencyHistogram window;
    window.add(previous_);
    window.add(current_);
    return {window.quantile(0.5), window.quantile(0.99)};
}

void Metrics::requestAnswered(const std::string& kind, Outcome outcome, double seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++requests_[{kind, outcome}];
    }
    requestLatency_.record(seconds);
}

void Metrics::databaseTransaction(bool committed, double seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++transactions_;
        // A failure is in the total as well: 10 ended with 2 failed is reported as 10 and 2, not 8
        // and 2.
        if (!committed) ++transactionFailures_;
    }
    databaseLatency_.record(seconds);
}

void Metrics::databaseReachable(bool reachable, double probeSeconds) {
    // One lock covers both fields, so that a scrape does not pair one probe's answer with
    // another's duration.
    std::lock_guard<std::mutex> lock(mutex_);
    reachable_ = reachable;
    probeSeconds_ = probeSeconds;
}

// read is kept and called by later expositions on their caller's thread, so whatever it refers to
// must stay alive as long as they can happen.
void Metrics::addGauge(const std::string& name, const std::string& help, Gauge read) {
    std::lock_guard<std::mutex> lock(mutex_);
    gauges_.push_back({name, help, std::move(read)});
}

std::string Metrics::exposition() {
    std::ostringstream out;
    std::vector<NamedGauge> gauges;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        header(out, "kelo_requests_total", "counter", "Requests answered, by kind and outcome.");
        for (const auto& [key, count] : requests_)
            out << "kelo_requests_total{kind=\"" << key.first << "\",outcome=\"" << nameOf(key.second) << "\"} "
                << count << '\n';
        header(out, "kelo_database_transactions_total", "counter", "Database transactions ended.");
        out << "kelo_database_transactions_total " << transactions_ << '\n';
        header(out, "kelo_database_errors_total", "counter", "Database transactions that failed.");
        out << "kelo_database_errors_total " << transactionFailures_ << '\n';
        header(out, "kelo_database_up", "gauge", "1 when the last probe of the database succeeded.");
        out << "kelo_database_up " << (reachable_ ? 1 : 0) << '\n';
        header(out, "kelo_database_probe_seconds", "gauge", "How long the last probe of the database took.");
        out << "kelo_database_probe_seconds " << number(probeSeconds_) << '\n';
        // Copied so that the callbacks run without the mutex: one that calls back into this
        // Metrics would otherwise deadlock, and a slow one would hold up the threads reporting
        // requests.
        gauges = gauges_;
    }
    latency(out, "kelo_request", "request latency", requestLatency_);
    latency(out, "kelo_database_transaction", "database transaction time", databaseLatency_);
    for (const NamedGauge& gauge : gauges) {
        header(out, gauge.name, "gauge", gauge.help);
        out << gauge.name << ' ' << number(gauge.read()) << '\n';
    }
    return out.str();
}

}  // namespace keloserver::ops
