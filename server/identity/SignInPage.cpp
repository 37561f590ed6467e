/*
 * Builds the provider's HTML as strings: the sign-in form and the error page, both wrapped by
 * page() in the same head and style. Values from outside go through htmlEscape where they are put
 * in, because page() inserts the body as it is. The form posts back to the authorize end point,
 * carrying the request's own fields as hidden inputs.
 */
#include "server/identity/SignInPage.h"

namespace keloserver::identity {
namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#2b1d3a;color:#fff;display:flex;justify-content:center;"
    "margin:0;padding:3em 1em}main{background:#45305c;border-radius:12px;padding:2em;max-width:22em;width:100%}"
    "label{display:block;margin:1em 0 .3em}input{width:100%;box-sizing:border-box;padding:.6em;font-size:1em}"
    "button{margin-top:1.5em;padding:.7em 1.4em;font-size:1em;border:0;border-radius:6px}"
    ".go{background:#f0a030}.error{background:#a03030;padding:.6em;border-radius:6px}";

// Only the title is escaped here. body is markup already, so callers must escape the texts they
// put into it.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + htmlEscape(title) + "</title><style>" + kStyle + "</style></head>\n<body><main>\n" + body +
           "</main></body></html>\n";
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Both quote characters are replaced as well, so the result also fits inside a quoted
        // attribute value. A single pass over the input never escapes its own output again, but
        // calling this twice on a text would.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string signInPage(const SignInForm& form) {
    std::string body = "<h1>Sign in to KeloTile</h1>\n";
    body += "<p>The game asks for: " + htmlEscape(form.scope.empty() ? "public_profile" : form.scope) + "</p>\n";
    if (!form.message.empty()) body += "<p class=\"error\" id=\"message\">" + htmlEscape(form.message) + "</p>\n";
    body += "<form method=\"post\" action=\"/identity/authorize\">\n";
    // The fields return with the post as they were given; escaping changes only their spelling in
    // the page, since the browser decodes it before sending.
    for (const auto& [field, value] : form.hidden)
        body += "<input type=\"hidden\" name=\"" + htmlEscape(field) + "\" value=\"" + htmlEscape(value) + "\">\n";
    // The name and address given in the form are filled in again, so a page shown with a message
    // need not lose them.
    body += "<label for=\"name\">Display name</label>"
            "<input id=\"name\" name=\"name\" maxlength=\"64\" required value=\"" + htmlEscape(form.name) + "\">\n"
            "<label for=\"email\">E-mail</label>"
            "<input id=\"email\" name=\"email\" type=\"email\" maxlength=\"254\" required value=\"" +
            htmlEscape(form.email) + "\">\n";
    // The length limits repeat kMinPasswordBytes and kMaxPasswordBytes of Password.h as plain text
    // and must be changed along with them. The password is never filled in again.
    if (form.asksPassword)
        body += "<label for=\"password\">Password (the first sign-in of an address chooses it)</label>"
                "<input id=\"password\" name=\"password\" type=\"password\" minlength=\"8\" maxlength=\"128\" "
                "autocomplete=\"current-password\" required>\n";
    // Both buttons submit the same form, and the value of "action" tells which was pressed.
    // formnovalidate lets Cancel through while required fields are still empty.
    body += "<button class=\"go\" type=\"submit\" name=\"action\" value=\"allow\" id=\"allow\">Continue</button>\n"
            "<button type=\"submit\" name=\"action\" value=\"cancel\" id=\"cancel\" formnovalidate>Cancel</button>\n"
            "</form>\n";
    return page("Sign in", body);
}

std::string errorPage(const std::string& message) {
    return page("Sign-in failed", "<h1>This sign-in cannot go on</h1>\n<p class=\"error\" id=\"message\">" +
                                      htmlEscape(message) + "</p>\n<p>Go back to the game and try again.</p>\n");
}

}  // namespace keloserver::identity
