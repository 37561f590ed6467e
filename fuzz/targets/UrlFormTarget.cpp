#include <string>

#include "FuzzSupport.h"
#include "sdk/desktop/social/LoopbackRedirect.h"
#include "server/net/UrlForm.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {

std::string encoded(const keloserver::FormFields& fields) {
    std::string text;
    for (const auto& [name, value] : fields)
        text += (text.empty() ? "" : "&") + keloserver::urlEncode(name) + "=" + keloserver::urlEncode(value);
    return text;
}

}  // namespace

void runUrlForm(std::string_view input) {
    // A request target: its query is what follows the first '?'.
    const std::string_view query = keloserver::queryOf(input);
    const std::size_t mark = input.find('?');
    check(mark == std::string_view::npos ? query.empty() : query == input.substr(mark + 1),
          "the query of a target is not what follows its '?'");

    const std::optional<keloserver::FormFields> fields = keloserver::parseForm(input);
    if (!fields) return;
    // Written again, the fields read back the same, whatever bytes they hold.
    const std::optional<keloserver::FormFields> again = keloserver::parseForm(encoded(*fields));
    check(again && *again == *fields, "a form written again does not read back the same");
    for (const auto& [name, value] : *fields) {
        const std::string escaped = keloserver::urlEncode(name);
        check(escaped.find_first_of("&=+ ") == std::string::npos, "an escaped name keeps a character of the syntax");
    }
    // The game's sign-in reads the query the provider's redirect sends it: where the server
    // reads a text as well-formed, the game reads the same fields.
    const sdk::social::QueryFields game = sdk::social::parseQuery(std::string(input));
    check(game == sdk::social::QueryFields(fields->begin(), fields->end()),
          "the game reads a well-formed query differently from the server");
}

}  // namespace fuzz
