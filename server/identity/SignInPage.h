#pragma once
// The provider's HTML: the sign-in page (a display name and an e-mail address) and the page
// shown when a sign-in cannot even start. Plain HTML forms that work without scripts; every
// text that comes from outside is escaped.
#include <string>
#include <string_view>

#include "server/net/UrlForm.h"

namespace keloserver::identity {

std::string htmlEscape(std::string_view text);

// hidden: the fields the form carries back unchanged (the request being answered and its
// signature); name and email refill the inputs after a refusal, whose reason is message.
std::string signInPage(const FormFields& hidden, const std::string& scope, const std::string& name,
                       const std::string& email, const std::string& message);
std::string errorPage(const std::string& message);

}  // namespace keloserver::identity
