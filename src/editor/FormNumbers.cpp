/*
 * Turns the text of one input field into an int by trimming spaces, checking the characters and
 * then building the number digit by digit; the first check that fails returns its message before
 * `value` is touched.
 */
#include "editor/FormNumbers.h"

#include <climits>

namespace formnumbers {

std::string read(const std::string& field, const std::string& text, int least, int& value) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string::npos) return field + " is empty";
    const std::string digits = text.substr(first, last - first + 1);
    const bool negative = digits[0] == '-' && digits.size() > 1;
    if (digits.find_first_not_of("0123456789", negative ? 1 : 0) != std::string::npos) {
        return field + " is not a whole number";
    }
    if (negative) return field + " must be at least " + std::to_string(least);
    long long number = 0;
    for (const char digit : digits) {
        number = number * 10 + (digit - '0');
        // Tested after each digit, so `number` stays below 21474836480 and cannot overflow,
        // however long the text.
        if (number > INT_MAX) return field + " is too large";
    }
    if (number < least) return field + " must be at least " + std::to_string(least);
    value = static_cast<int>(number);
    return "";
}

}  // namespace formnumbers
