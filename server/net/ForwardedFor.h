#pragma once
// The network address of the client behind a balancer. A balancer that is trusted (listed in the
// settings' trusted_proxies) appends the address it took the connection from to
// X-Forwarded-For, so the last address there is the one it vouches for; everything before it
// was written by whoever connected and proves nothing. From a peer that is not trusted the
// header is ignored, or anyone could pick the address the per-address limits count.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace keloserver {

// peerAddress: the TCP peer without its port. forwardedFor: every X-Forwarded-For header of the
// request, in order. The peer's own address unless the peer is trusted and the last entry is an
// IP address.
std::string clientAddress(const std::string& peerAddress, const std::vector<std::string_view>& forwardedFor,
                          const std::set<std::string>& trustedProxies);

// The id a trusted balancer gave the request (its X-Request-Id), for log lines that the
// balancer's own log can be matched with: "" from any other peer, or when the id is longer than
// 64 characters or holds anything but letters, digits and ":._-".
std::string balancerRequestId(const std::string& peerAddress, std::string_view requestId,
                              const std::set<std::string>& trustedProxies);

}  // namespace keloserver
