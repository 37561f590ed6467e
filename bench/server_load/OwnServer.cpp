/*
 * Sets up what one self-started server needs inside a fresh folder: credentials, database,
 * settings file and log, then the process itself. The constructor fills target_ as it goes, and
 * the load takes the server's address, account and process from there. The flush timing writes
 * into the same folder, so it meets the same disk as the SQLite file.
 */
#include "OwnServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace serverload {

OwnServer::OwnServer(const Options& options, const std::string& binary, const std::string& postgresCluster,
                     const std::string& label)
    : folder_((options.sqliteDir.empty() ? std::filesystem::temp_directory_path()
                                         : std::filesystem::path(options.sqliteDir)) /
              ("kelo-server-load-" + randomTag())) {
    std::filesystem::create_directories(folder_);
    target_.label = label;
    target_.account = {"LoadKey" + randomTag().substr(0, 5), "LoadSecret-" + randomTag()};
    // An empty cluster leaves postgres_ null, and that null picks the SQLite URL below.
    if (!postgresCluster.empty()) postgres_ = std::make_unique<FreshPostgres>(postgresCluster);
    const std::string url = postgres_ ? postgres_->url() : "sqlite:" + (folder_ / "load.db").string();
    // No "database_connections": the server's default is what is measured.
    const nlohmann::json settings = {
        {"api_key", target_.account.apiKey},
        {"api_secret", target_.account.apiSecret},
        {"listen", "127.0.0.1:0"},
        {"database", url},
        {"limits",
         {{"requests_per_second", 1e9}, {"request_burst", 1e9}, {"max_connections", 100000}, {"new_players_per_hour", 1e9}}}};
    // The unnamed stream closes at the end of this statement, so the settings are written out
    // before the server is started on them.
    std::ofstream(folder_ / "settings.json") << settings.dump(2);
    server_ = std::make_unique<PinnedServer>(binary, (folder_ / "settings.json").string(),
                                             (folder_ / "server.log").string(), options.serverCpu);
    // The settings ask for port 0, so the real port is known only after the start.
    target_.endpoint = {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_->port())};
    target_.pid = server_->pid();
}

OwnServer::~OwnServer() {
    // The server goes before its database and its folder, since it uses both while it runs.
    server_.reset();
    postgres_.reset();
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

std::pair<double, double> OwnServer::diskFlushMs() const {
    const std::string file = (folder_ / "flush.test").string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return {0, 0};
    std::vector<double> samples;
    const std::string block(8192, 'k');
    for (int i = 0; i < 200; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Each pass rewrites the same 8 KiB at offset 0, so the file stays one block long. A
        // failure ends the loop, and the samples taken before it still count.
        if (pwrite(fd, block.data(), block.size(), 0) < 0 || fdatasync(fd) != 0) break;
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    close(fd);
    std::filesystem::remove(file);
    if (samples.empty()) return {0, 0};
    std::sort(samples.begin(), samples.end());
    // With all 200 samples these are indexes 100 and 198; with a single one both are index 0.
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

int OwnServer::stop() {
    const int status = server_->stop();
    if (status != 0) {
        std::ifstream log(folder_ / "server.log");
        std::fprintf(stderr, "server_load: the server (%s) exited with status %d; its log:\n%s\n",
                     target_.label.c_str(), status,
                     std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()).c_str());
    }
    return status;
}

}  // namespace serverload
