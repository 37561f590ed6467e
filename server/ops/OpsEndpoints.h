#pragma once
// The operator's HTTP end points beside /ws, for a load balancer's checks and a metrics scraper:
//   GET /healthz  200 while the process serves at all (liveness)
//   GET /readyz   200 when the database answers and the server is not draining, 503 otherwise
//                 (readiness: a balancer sends new players only to ready instances)
//   GET /metrics  the metrics, in the Prometheus text format
// None of them reads a query or a body, and the balancer in front should keep /metrics to the
// inside network.
#include <atomic>

#include "server/net/HttpRoute.h"
#include "server/ops/DatabaseProbe.h"
#include "server/ops/Metrics.h"

namespace keloserver::ops {

class OpsEndpoints final : public HttpRoute {
public:
    OpsEndpoints(Metrics& metrics, const DatabaseProbe& probe) : metrics_(metrics), probe_(probe) {}

    // From now on /readyz answers 503: the process is finishing what it has and leaving.
    void startDraining() { draining_ = true; }
    bool draining() const { return draining_; }

    bool serves(std::string_view path) const override;
    bool quiet() const override { return true; }
    void serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) override;

private:
    Metrics& metrics_;
    const DatabaseProbe& probe_;
    std::atomic<bool> draining_{false};
};

}  // namespace keloserver::ops
