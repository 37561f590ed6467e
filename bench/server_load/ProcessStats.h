#pragma once
// What the kernel says of another process: for the server's share of a CPU and its memory.
#include <sys/types.h>

namespace serverload {

// CPU seconds the process has used so far (user + system); 0 when it cannot be read.
double cpuSecondsOf(pid_t pid);
// Its resident memory in bytes; 0 when it cannot be read.
double residentBytesOf(pid_t pid);

}  // namespace serverload
