#pragma once
// The debug log: plain lines, no levels, no file. Every line goes to the current sink, which is
// standard error unless a host or a test installs another (tests record the lines).
#include <functional>
#include <string>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// Writes one line, formatted printf-style. Arguments that come from outside (file contents,
// user texts) must be passed as "%s" arguments, never as the format.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink; an empty function restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
