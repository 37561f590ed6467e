#pragma once
// The flags of a whole-program benchmark: "--name value" pairs, each handed to `take`, which
// returns false for a name it does not know. An unknown name, or a value `take` cannot read as
// the number it wants (std::stoi, std::stod), is said and ends the program with status 2.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace benchflags {

inline void readPairs(int argc, char** argv, const char* program,
                      const std::function<bool(const std::string& flag, const std::string& value)>& take) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        bool known = false;
        try {
            known = take(flag, value);
        } catch (const std::logic_error&) {
            std::fprintf(stderr, "%s: %s takes a number, not \"%s\"\n", program, flag.c_str(), value.c_str());
            std::exit(2);
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown flag %s\n", program, flag.c_str());
            std::exit(2);
        }
    }
}

}  // namespace benchflags
