/*
 * Decides how much of a balancer's headers to believe. Both public functions first ask trusts
 * whether the TCP peer is a listed proxy, comparing addresses in canonical form, and a header
 * value must then still pass its own check. Otherwise clientAddress falls back to the peer's
 * address and balancerRequestId to an empty string.
 */
#include "server/net/ForwardedFor.h"

#include <cctype>

#include <boost/asio/ip/address.hpp>

namespace keloserver {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The same address written one way: "::ffff:10.0.0.1" and "10.0.0.1" are one client.
std::string canonical(std::string_view text) {
    boost::system::error_code error;
    boost::asio::ip::address address = boost::asio::ip::make_address(std::string(text), error);
    if (error) return "";
    // A dual-stack socket reports IPv4 peers in the mapped form, which would not match a proxy
    // listed as plain IPv4.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

bool trusts(const std::string& peerAddress, const std::set<std::string>& trustedProxies) {
    const std::string peer = canonical(peerAddress);
    for (const std::string& proxy : trustedProxies)
        if (canonical(proxy) == peer) return true;
    return false;
}

}  // namespace

std::string balancerRequestId(const std::string& peerAddress, std::string_view requestId,
                              const std::set<std::string>& trustedProxies) {
    if (requestId.empty() || requestId.size() > 64 || !trusts(peerAddress, trustedProxies)) return "";
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    for (const char c : requestId)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '_' && c != '-') return "";
    return std::string(requestId);
}

std::string clientAddress(const std::string& peerAddress, const std::vector<std::string_view>& forwardedFor,
                          const std::set<std::string>& trustedProxies) {
    if (forwardedFor.empty() || !trusts(peerAddress, trustedProxies)) return peerAddress;
    const std::string_view last = forwardedFor.back();
    const std::size_t comma = last.rfind(',');
    // From "x, y" only " y" is read, and its space must go before parsing. An entry that carries a
    // port does not parse, so the peer's address is returned.
    const std::string client = canonical(trimmed(comma == std::string_view::npos ? last : last.substr(comma + 1)));
    return client.empty() ? peerAddress : client;
}

}  // namespace keloserver
