/*
 * Plays a level in several child processes and folds their output into one verdict. The
 * constructor copies the settings and starts a worker thread on run(), which launches the copies
 * with start(), polls their pipes, counts the result lines, then reaps the copies and deletes
 * their folder. Progress, completion and the stop request pass between the threads as atomics,
 * while the verdict itself is guarded by the mutex. A caller waits for finished(), takes verdict()
 * and may store it with remember().
 */
#include "editor/BotCheck.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

// Applies only when the settings leave the number of processes at 0; an explicit number may be
// higher.
constexpr int kMostProcesses = 4;
// Also bounds how long run() sleeps before it looks at stop_ again.
constexpr int kPollMilliseconds = 100;
constexpr size_t kKeptErrorBytes = 4096;

// One copy of the game playing its share of the games.
struct Copy {
    // Stays -1 for a copy that was not started, which the clean-up in run() skips.
    pid_t pid = -1;
    int out = -1;  // its standard output: one JSON line per game
    int err = -1;  // its standard error: the log, and why it stopped
    // outLine holds the bytes of a line whose newline has not arrived yet; errTail holds just the
    // latest part of the log.
    std::string outLine, errTail;
};

// readlink() writes no terminating zero and returns the length, so the buffer is cut to it. On
// failure the result is empty, which run() turns into an error.
std::string thisProgram() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "";
    path.resize(static_cast<size_t>(length));
    return path;
}

// The editor's environment, offline: a copy of the game checking a level must not sign in.
std::vector<std::string> copyEnvironment() {
    std::vector<std::string> variables;
    for (char** variable = environ; variable && *variable; ++variable) {
        // The 14 characters compared include the "=", so a longer name with the same start is
        // kept. The inherited entry is dropped so that the variable does not appear twice with
        // different values.
        if (std::strncmp(*variable, "KELO_INTERNET=", 14) != 0) variables.emplace_back(*variable);
    }
    variables.emplace_back("KELO_INTERNET=off");
    return variables;
}

// Builds the null-terminated array posix_spawn() expects. The pointers lead into the strings
// themselves, so `texts` must outlive the result and stay unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Setting the descriptor to -1 makes a second call harmless and takes the pipe out of the poll
// set.
void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// write() may accept only part of the text, so the loop goes on from what was written and retries
// after a signal.
bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Starts a copy playing `games` games from `seed` with its files in `dataDir`, and hands it the
// level. "" or why not.
std::string start(const std::string& program, int games, int seed, const std::string& dataDir,
                  const std::string& levelText, Copy& copy) {
    // In each pair, 0 is the reading end and 1 the writing end. O_CLOEXEC keeps them out of other
    // programs the editor may start meanwhile, which would otherwise hold the pipes open.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return std::strerror(errno);
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        // Taken before the close() calls, which may change errno.
        const std::string why = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return why;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Nothing else of the editor's (its connection to the server, its files) goes with the copy.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<std::string> arguments = {program,  "--autoplay", "-", "--games", std::to_string(games),
                                          "--seed", std::to_string(seed), "--data-dir", dataDir};
    std::vector<std::string> environment = copyEnvironment();
    // The temporary pointer arrays live until the call returns, which is long enough.
    // posix_spawn() returns its error number instead of setting errno.
    const int spawned = posix_spawn(&copy.pid, program.c_str(), &actions, nullptr, pointersTo(arguments).data(),
                                    pointersTo(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    // The editor must drop its own hold on the copy's ends: while it kept a writing end open,
    // reading that pipe would never reach end of file and run() would wait on.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    copy.out = out[0];
    copy.err = err[0];
    if (spawned != 0) {
        // After a failed spawn the pid is unspecified; -1 keeps the clean-up from killing or
        // awaiting some other process.
        copy.pid = -1;
        close(in[1]);
        return std::strerror(spawned);
    }
    // A copy that dies before reading gives EPIPE here (SIGPIPE is blocked on this thread); its
    // exit status then says more.
    writeAll(in[1], levelText);
    // Closing the pipe is what tells the copy that the level text is complete.
    close(in[1]);
    return "";
}

// The last line of a copy's log: why it stopped.
std::string lastLine(const std::string& text) {
    // Trailing newlines are skipped first: for "a\nwhy\n\n", end is 4 and the newline before it is
    // at 1, giving "why".
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t newline = text.rfind('\n', end);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// A change affects only checks constructed afterwards, since the constructor takes its own copies.
BotCheck::Settings& BotCheck::settings() {
    static Settings settings;
    return settings;
}

namespace {
// Adding to a std::map does not move its entries, so a pointer from remembered() stays valid;
// remembering the same text again overwrites the verdict behind it.
std::map<std::string, BotVerdict>& verdicts() {
    static std::map<std::string, BotVerdict> known;
    return known;
}
}  // namespace

void BotCheck::remember(const std::string& levelText, const BotVerdict& verdict) {
    // A check that could not be made is not a verdict: the next one tries again.
    if (verdict.error.empty()) verdicts()[levelText] = verdict;
}

const BotVerdict* BotCheck::remembered(const std::string& levelText) {
    const auto found = verdicts().find(levelText);
    return found == verdicts().end() ? nullptr : &found->second;
}

BotCheck::BotCheck(std::string levelText)
    : levelText_(std::move(levelText)),
      program_(settings().program.empty() ? thisProgram() : settings().program),
      scratchRoot_(settings().scratchRoot),
      planned_(std::max(1, settings().games)) {
    // hardware_concurrency() may return 0 when the number of cores is unknown.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int wanted = settings().processes > 0 ? settings().processes : std::min(cores, kMostProcesses);
    // With no more processes than games, each copy has at least one to play. The thread starts in
    // the body, after the members it uses are initialised.
    worker_ = std::thread([this, processes = std::min(wanted, planned_)] { run(processes); });
}

BotCheck::~BotCheck() {
    // The flag must be set before the join, or the destructor would wait for the games to be
    // played out.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

BotVerdict BotCheck::verdict() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return verdict_;
}

std::string BotCheck::describe(const BotVerdict& verdict) {
    if (!verdict.error.empty()) return "no bot check: " + verdict.error;
    const int percent = verdict.games > 0 ? static_cast<int>(std::lround(100.0 * verdict.won / verdict.games)) : 0;
    char stars[16];
    std::snprintf(stars, sizeof stars, "%.2f", verdict.meanStars);
    return "bot: " + std::to_string(percent) + "% won (" + std::to_string(verdict.won) + " of " +
           std::to_string(verdict.games) + "), mean stars " + stars;
}

void BotCheck::run(int processes) {
    // Blocked for this thread alone. Unblocked, writing the level to a copy that has already died
    // could end the whole editor.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::string error = program_.empty() ? "this program's path is unknown" : "";
    // The copies' files go in a folder of the check's own: a copy that is stopped cannot tidy up
    // after itself, so the check does.
    const std::filesystem::path root = scratchRoot_.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(scratchRoot_);
    // mkdtemp() replaces the X's in place, so afterwards scratch names the real folder.
    // madeScratch makes sure that only a folder created here is removed later.
    std::string scratch = (root / "kelotile-bot-XXXXXX").string();
    const bool madeScratch = error.empty() && mkdtemp(scratch.data()) != nullptr;
    if (error.empty() && !madeScratch) error = std::string("no scratch folder: ") + std::strerror(errno);
    std::vector<Copy> copies(static_cast<size_t>(processes));
    int firstSeed = 1;
    for (int i = 0; i < processes && error.empty(); ++i) {
        // The remainder goes one by one to the first copies: 200 games over 3 copies give 67, 67
        // and 66, with first seeds 1, 68 and 135, so no seed is played twice.
        const int games = planned_ / processes + (i < planned_ % processes ? 1 : 0);
        const std::string dataDir = scratch + "/copy-" + std::to_string(i);
        std::error_code ignored;
        std::filesystem::create_directory(dataDir, ignored);
        const std::string why = start(program_, games, firstSeed, dataDir, levelText_, copies[static_cast<size_t>(i)]);
        // The error also ends the loop; copies already started are killed below.
        if (!why.empty()) error = "the bot could not be started: " + why;
        firstSeed += games;
    }

    int won = 0, stars = 0, counted = 0;
    // Parsing without exceptions turns a line that is not JSON into a discarded value, which is no
    // object and is skipped. A line holding "winRate" is not counted as a game either.
    const auto countLine = [&](const std::string& line) {
        const nlohmann::json game = nlohmann::json::parse(line, nullptr, false);
        if (!game.is_object() || !game.contains("won") || game.contains("winRate")) return;
        won += game.value("won", false) ? 1 : 0;
        stars += game.value("stars", 0);
        ++counted;
        done_ = counted;
    };
    while (error.empty() && !stop_) {
        std::vector<pollfd> watched;
        for (Copy& copy : copies) {
            for (int fd : {copy.out, copy.err}) {
                if (fd >= 0) watched.push_back({fd, POLLIN, 0});
            }
        }
        // Both pipes of every copy have been closed, so nothing more can arrive.
        if (watched.empty()) break;
        // An interrupted poll() is no failure: revents still holds its initial 0, so the pass
        // below reads nothing.
        if (poll(watched.data(), watched.size(), kPollMilliseconds) < 0 && errno != EINTR) break;
        for (const pollfd& ready : watched) {
            // A hang-up counts as ready too, because only a read() that returns 0 leads to closing
            // the pipe; otherwise poll() would keep returning at once.
            if (!(ready.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            for (Copy& copy : copies) {
                if (ready.fd != copy.out && ready.fd != copy.err) continue;
                char buffer[4096];
                const ssize_t n = read(ready.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    closeFd(ready.fd == copy.out ? copy.out : copy.err);
                    continue;
                }
                if (ready.fd == copy.err) {
                    copy.errTail.append(buffer, static_cast<size_t>(n));
                    if (copy.errTail.size() > kKeptErrorBytes) copy.errTail.erase(0, copy.errTail.size() - kKeptErrorBytes);
                    continue;
                }
                copy.outLine.append(buffer, static_cast<size_t>(n));
                // One read may bring several lines or end inside one: "A\nB\nC" counts A and B and
                // keeps C for the next read.
                for (size_t end; (end = copy.outLine.find('\n')) != std::string::npos;) {
                    countLine(copy.outLine.substr(0, end));
                    copy.outLine.erase(0, end + 1);
                }
            }
        }
    }

    // Runs however the loop above ended, so that no started copy is left unreaped.
    for (Copy& copy : copies) {
        if (copy.pid < 0) continue;
        // Without the kill, waitpid() would wait for a stopped or failed check's copies to finish
        // by themselves.
        if (stop_ || !error.empty()) kill(copy.pid, SIGKILL);
        closeFd(copy.out);
        closeFd(copy.err);
        int status = 0;
        while (waitpid(copy.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The first copy that fails gives the reason. It also sets error, so the copies after it
        // in this loop are killed.
        if (error.empty() && !stop_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string why = lastLine(copy.errTail);
            error = why.empty() ? "the bot stopped before the end of its games" : why;
        }
    }
    std::error_code ignored;
    // Done after the copies have been reaped, so none of them is still writing there.
    if (madeScratch) std::filesystem::remove_all(scratch, ignored);
    // Catches copies that exited with 0 but printed fewer results than they were asked for.
    if (error.empty() && !stop_ && counted < planned_) {
        error = "the bot reported " + std::to_string(counted) + " of " + std::to_string(planned_) + " games";
    }

    std::lock_guard<std::mutex> lock(mutex_);
    verdict_.games = counted;
    verdict_.won = won;
    verdict_.meanStars = counted > 0 ? static_cast<double>(stars) / counted : 0;
    verdict_.error = stop_ ? "stopped" : error;
    // Set after the verdict is filled in, so whoever sees finished() return true gets complete
    // values from verdict().
    finished_ = true;
}
