#pragma once
// The provider's HTML: the sign-in page (a display name, an e-mail address and a password, or
// no password under the e-mail-only development setting) and the page shown when a sign-in
// cannot even start. Plain HTML forms that work without scripts; every
// text that comes from outside is escaped.
#include <string>
#include <string_view>

#include "server/net/UrlForm.h"

namespace keloserver::identity {

std::string htmlEscape(std::string_view text);

// What the sign-in page shows: hidden holds the fields the form carries back unchanged (the
// request being answered and its signature); name and email refill the inputs after a refusal,
// whose reason is message. A password is never sent back.
struct SignInForm {
    FormFields hidden;
    std::string scope;
    std::string name;
    std::string email;
    std::string message;
    bool asksPassword = true;
};
std::string signInPage(const SignInForm& form);
std::string errorPage(const std::string& message);

}  // namespace keloserver::identity
