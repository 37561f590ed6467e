/*
 * Answers three fixed paths from state kept by the probe and the metrics, without querying the
 * database itself. serves decides which paths belong here, and serve relies on that choice having
 * been made. Each call to serve gives exactly one reply.
 */
#include "server/ops/OpsEndpoints.h"

namespace keloserver::ops {
namespace {

namespace http = boost::beast::http;

constexpr std::string_view kHealth = "/healthz";
constexpr std::string_view kReady = "/readyz";
constexpr std::string_view kMetrics = "/metrics";

HttpResponse answer(http::status status, const char* contentType, std::string body) {
    HttpResponse response(status, 11);
    response.set(http::field::content_type, contentType);
    // A stored answer could hide that the server has since begun draining.
    response.set(http::field::cache_control, "no-store");
    response.body() = std::move(body);
    return response;
}

}  // namespace

bool OpsEndpoints::serves(std::string_view path) const { return path == kHealth || path == kReady || path == kMetrics; }

void OpsEndpoints::serve(const HttpRequest& request, const std::string&, HttpReply reply) {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        reply(answer(http::status::method_not_allowed, "text/plain", "GET only\n"));
        return;
    }
    const std::string_view target = request.target();
    // "/readyz?x=1" gives "/readyz"; without a '?', find returns npos and substr keeps the whole
    // target.
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == kHealth) {
        reply(answer(http::status::ok, "text/plain", "alive\n"));
    } else if (path == kReady) {
        // Draining is tested first, so a server that is leaving says so even when its database is
        // down as well.
        if (draining_) reply(answer(http::status::service_unavailable, "text/plain", "draining\n"));
        else if (!probe_.reachable()) reply(answer(http::status::service_unavailable, "text/plain", "database unreachable\n"));
        else reply(answer(http::status::ok, "text/plain", "ready\n"));
    } else {
        // Stands for /metrics, the one path of serves not tested above; a path added there needs
        // its own branch before this one.
        reply(answer(http::status::ok, "text/plain; version=0.0.4", metrics_.exposition()));
    }
}

}  // namespace keloserver::ops
