#pragma once
// The command line of the server benchmarks: "--flag value" pairs, each flag given to the
// setter of its table, a database named by KELO_TEST_POSTGRES_URL unless --postgres names
// another, and the open-file limit raised for the many clients a run opens.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace benchsupport {

// Sets an option from its flag's value; throws (std::stoi's, say) when the value is not one.
using FlagSetter = std::function<void(const std::string& value)>;

// Setters of the kinds of option there are: the option is set where it stands.
inline FlagSetter wholeNumber(int& into) {
    return [&into](const std::string& value) { into = std::stoi(value); };
}
inline FlagSetter number(double& into) {
    return [&into](const std::string& value) { into = std::stod(value); };
}
inline FlagSetter text(std::string& into) {
    return [&into](const std::string& value) { into = value; };
}

// Throws std::runtime_error for a flag not in the table or one without its value, naming it.
inline void parseFlags(int argc, char** argv, const std::map<std::string, FlagSetter>& flags) {
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        const auto setter = flags.find(flag);
        if (setter == flags.end()) throw std::runtime_error("unknown flag " + flag);
        if (i + 1 >= argc) throw std::runtime_error(flag + " needs a value");
        setter->second(argv[i + 1]);
    }
}

// The same for a program's parse step: a bad command line is said, naming the program, and ends it
// with status 2.
inline void parseFlagsOrExit(int argc, char** argv, const char* program, const std::map<std::string, FlagSetter>& flags) {
    try {
        parseFlags(argc, argv, flags);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        std::exit(2);
    }
}

// The PostgreSQL database the test scripts started (tools/test-postgres.sh), or "".
inline std::string testPostgresUrl() {
    const char* url = std::getenv("KELO_TEST_POSTGRES_URL");
    return url ? url : "";
}

// Raises the limit of open files as far as the system lets this process (a privileged run may go
// past the hard limit, to 2^17), else the soft limit to the hard one; returns the limit now.
inline rlimit raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wide = std::max<rlim_t>(limit.rlim_max, 1 << 17);
    const rlimit wanted = {wide, wide};
    if (setrlimit(RLIMIT_NOFILE, &wanted) == 0) return wanted;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit;
}

}  // namespace benchsupport
