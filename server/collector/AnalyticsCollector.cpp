/*
 * Takes analytics hits over HTTP, checks them and keeps a bounded number in the database. A
 * request passes the rate limit for its peer address, then its body or query string is split into
 * lines and each line is parsed as a form. Only if every hit is valid does the post go to the
 * storage pool as one job, which inserts the hits and deletes the oldest beyond the limit.
 * Refusals are answered at once; an accepted post is answered from the storage callback, when the
 * outcome is known.
 */
#include "server/collector/AnalyticsCollector.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "protocol/Text.h"
#include "server/net/Crypto.h"
#include "server/service/Log.h"

namespace keloserver::collector {
namespace {

namespace http = boost::beast::http;

// The protocol's own limits.
constexpr std::size_t kMaxHitsPerBatch = 20;
constexpr std::size_t kMaxBatchBytes = 16 * 1024;
constexpr std::size_t kMaxHitBytes = 8 * 1024;
constexpr std::size_t kMaxFieldBytes = 500;

// The protocol's answer to a hit: a transparent 1 x 1 GIF.
const std::string& pixel() {
    // The length is given because the data holds zero bytes, and a plain C string would end at the
    // first one. The literal is broken before "D" because a hex escape takes every hex digit that
    // follows: "\x02D" would be read as one escape.
    static const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\x00\x00\x00"
                                 "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                                 "D\x01\x00;",
                                 43);
    return gif;
}

HttpResponse answer(http::status status, const std::string& contentType, std::string body) {
    HttpResponse response(status, 11);
    response.set(http::field::content_type, contentType);
    // A cache that answered a repeated GET itself would keep that hit from arriving here.
    response.set(http::field::cache_control, "no-cache, no-store, must-revalidate");
    response.body() = std::move(body);
    return response;
}

// `fault` must be empty on entry, since the checks below take a non-empty one as failure. A
// missing field reads as an empty string, so "cid=" and no cid at all are refused alike. Fields
// that are not used still have to pass the length and text checks.
std::optional<AnalyticsHit> readHit(std::string_view line, std::string& fault) {
    if (line.size() > kMaxHitBytes) {
        fault = "a hit is over 8 KiB";
        return std::nullopt;
    }
    const std::optional<FormFields> fields = parseForm(line);
    if (!fields) {
        fault = "a hit is not a form";
        return std::nullopt;
    }
    const auto get = [&](const char* name) {
        const auto it = fields->find(name);
        return it == fields->end() ? std::string() : it->second;
    };
    for (const auto& [name, value] : *fields) {
        if (value.size() > kMaxFieldBytes) {
            fault = "the field " + name + " is too long";
            return std::nullopt;
        }
        if (!protocol::isText(name) || !protocol::isText(value)) {
            fault = "a field is not UTF-8 text";
            return std::nullopt;
        }
    }
    AnalyticsHit hit{get("tid"), get("cid"), get("t"), get("cd"), get("ec"), get("ea"), get("el"), std::nullopt};
    if (get("v") != "1") fault = "v must be 1";
    else if (hit.trackingId.empty()) fault = "tid is required";
    else if (hit.clientId.empty()) fault = "cid is required";
    else if (hit.type == "screenview" && hit.screen.empty()) fault = "a screen view needs cd";
    else if (hit.type == "event" && (hit.category.empty() || hit.action.empty())) fault = "an event needs ec and ea";
    else if (hit.type != "screenview" && hit.type != "event") fault = "t must be screenview or event";
    if (!fault.empty()) return std::nullopt;
    if (fields->count("ev")) {
        const std::string text = get("ev");
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it, so an old error would refuse a
        // good number. "12x" is caught by *end; "ev=" needs the test for empty text, as it would
        // otherwise pass as 0. Without the field, the value stays unset and is stored as NULL.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end || errno || value < 0 || value > 2147483647LL) {
            fault = "ev must be a whole number from 0";
            return std::nullopt;
        }
        hit.value = value;
    }
    return hit;
}

}  // namespace

// All or nothing: one bad hit refuses the whole post, and the hits read before it are discarded.
// Blank lines are skipped, so a newline at the end does no harm.
std::optional<std::vector<AnalyticsHit>> readHits(std::string_view body, bool batch, std::string& fault) {
    if (body.size() > kMaxBatchBytes) {
        fault = "the post is over 16 KiB";
        return std::nullopt;
    }
    std::vector<AnalyticsHit> hits;
    while (!body.empty()) {
        const std::size_t newline = body.find('\n');
        const std::string_view line = body.substr(0, newline);
        // The npos case is needed: npos + 1 wraps to 0, and the last line would be read again for
        // ever.
        body = newline == std::string_view::npos ? std::string_view() : body.substr(newline + 1);
        if (line.empty()) continue;
        std::optional<AnalyticsHit> hit = readHit(line, fault);
        if (!hit) return std::nullopt;
        hits.push_back(std::move(*hit));
    }
    if (hits.empty()) fault = "the post holds no hit";
    else if (!batch && hits.size() > 1) fault = "/collect takes one hit; /batch takes up to 20";
    else if (hits.size() > kMaxHitsPerBatch) fault = "a batch holds at most 20 hits";
    if (!fault.empty()) return std::nullopt;
    return hits;
}

std::int64_t storeHits(Database& db, const std::vector<AnalyticsHit>& hits, std::int64_t nowMs,
                       std::int64_t maxHits) {
    // MAX over an empty table is NULL, and numbering then starts at 1. With 998 as the last order,
    // five hits get 999 to 1003; if maxHits is 1000, orders up to 3 are deleted. The maximum is
    // read once and counted up in memory, so two interleaved runs would hand out the same orders.
    const SqlResult last = db.run("SELECT MAX(hit_order) FROM analytics_hits", {});
    std::int64_t order = last.rows.empty() || last.rows[0].isNull(0) ? 0 : last.rows[0].integer(0);
    for (const AnalyticsHit& hit : hits) {
        db.run("INSERT INTO analytics_hits (hit_order, received_ms, tracking_id, client_id, hit_type, screen, "
               "category, action, label, value) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
               {++order, nowMs, hit.trackingId, hit.clientId, hit.type, hit.screen, hit.category, hit.action,
                hit.label, hit.value ? SqlValue(*hit.value) : SqlValue(nullptr)});
    }
    // Orders only grow and only the lowest are deleted, so what is kept is a range of orders:
    // dropping by order costs the rows dropped, never a count of the table.
    const std::int64_t dropped =
        db.run("DELETE FROM analytics_hits WHERE hit_order <= $1", {order - maxHits}).changedRows;
    if (dropped > 0)
        db.run("UPDATE analytics_dropped SET hits = hits + $1 WHERE singleton = 1", {dropped});
    return dropped;
}

std::int64_t droppedHits(Database& db) {
    const SqlResult result = db.run("SELECT hits FROM analytics_dropped WHERE singleton = 1", {});
    return result.rows.empty() ? 0 : result.rows[0].integer(0);
}

AnalyticsCollector::AnalyticsCollector(StoragePool& storage, const CollectorSettings& settings)
    : storage_(storage), settings_(settings), posts_(RatePolicy{settings.postsPerSecond, settings.postBurst}) {}

void AnalyticsCollector::serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) {
    if (!posts_.allow(peerAddress)) {
        const double wait = posts_.secondsUntil(peerAddress);
        HttpResponse refused = answer(http::status::too_many_requests, "text/plain", "too many posts\n");
        // Retry-After takes whole seconds: 2.3 becomes 3, and anything under 1 becomes 1, so a
        // client is not told to retry at once.
        refused.set(http::field::retry_after, std::to_string(static_cast<long long>(std::ceil(std::max(wait, 1.0)))));
        return reply(std::move(refused));
    }
    const std::string_view target = request.target();
    const bool batch = target.substr(0, target.find('?')) == "/batch";
    std::string body;
    if (request.method() == http::verb::post) body = request.body();
    else if (request.method() == http::verb::get && !batch) body = std::string(queryOf(target));
    else return reply(answer(http::status::method_not_allowed, "text/plain", "POST hits here\n"));
    std::string fault;
    std::optional<std::vector<AnalyticsHit>> hits = readHits(body, batch, fault);
    if (!hits) {
        // Only a post over the total limit gets 413; a single hit over its own limit gets 400 like
        // other faults.
        const bool tooBig = body.size() > kMaxBatchBytes;
        logLine("analytics: a post was refused (" + fault + ")");
        return reply(answer(tooBig ? http::status::payload_too_large : http::status::bad_request, "text/plain",
                            fault + "\n"));
    }
    // The job may run after this call has returned, so it owns the hits and a copy of the limit.
    const std::int64_t maxHits = settings_.maxHits;
    storage_.submit(
        "analytics",
        [hits = std::move(*hits), maxHits](Store& store) {
            storeHits(store.database(), hits, nowMs(), maxHits);
            return StorageOutcome{};
        },
        [reply](std::optional<StorageOutcome> outcome) {
            // No outcome means that the hits are not confirmed as stored, so the client gets 503
            // instead of the pixel.
            reply(outcome ? answer(http::status::ok, "image/gif", pixel())
                          : answer(http::status::service_unavailable, "text/plain", "try again later\n"));
        });
}

}  // namespace keloserver::collector
