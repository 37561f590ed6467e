/*
 * Reads a process's figures from the text files Linux keeps under /proc, opened anew on each call.
 */
#include "ProcessStats.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace serverload {

double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searched from the end, because the name may itself hold a ')'.
    const std::size_t name = text.rfind(')');
    if (name == std::string::npos) return 0;
    // The fields after the command name, which sits in parentheses and may hold spaces.
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    double ticks = 0;
    // The first field read is number 3, the state; 14 and 15 are user and system time in clock
    // ticks. At 100 ticks a second, 250 ticks give 2.5.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentBytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;  // given in kB
    return 0;
}

}  // namespace serverload
