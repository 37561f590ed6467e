#pragma once
// A plain HTTP/1.1 client for the server's tests: one request per connection, a time-out on
// everything, sharing none of the server's code.
#include <map>
#include <string>

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace keloserver::testing {

using Fields = std::map<std::string, std::string>;

struct HttpAnswer {
    int status = 0;               // 0: no answer in time
    Fields headers;               // names in lower case
    std::string body;
    std::string header(const std::string& name) const;
    nlohmann::json json() const;  // null when the body is not JSON
};

HttpAnswer httpRequest(int port, const std::string& method, const std::string& target, const std::string& body = "",
                       const Fields& headers = {});
HttpAnswer httpGet(int port, const std::string& target, const Fields& headers = {});
// An application/x-www-form-urlencoded POST.
HttpAnswer httpPostForm(int port, const std::string& target, const Fields& form, const Fields& headers = {});

// What httpRequest sends (for the HTTPS client too), and what it makes of the answer.
boost::beast::http::request<boost::beast::http::string_body> requestOf(const std::string& method,
                                                                       const std::string& target,
                                                                       const std::string& host,
                                                                       const std::string& body, const Fields& headers);
HttpAnswer answerOf(const boost::beast::http::response<boost::beast::http::string_body>& response);

std::string formEncode(const Fields& fields);
// The fields of a query string, "" for a field not there.
Fields queryFields(const std::string& urlOrQuery);

}  // namespace keloserver::testing
