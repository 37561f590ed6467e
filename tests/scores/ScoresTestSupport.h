#pragma once
// The scores client's tests: the backend tests' scripted service, with the scores singletons
// made anew and no file of kept results.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/BackendTestSupport.h"
#include "level/LevelSession.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "storage/FileOperation.h"

namespace scorestest {

class ScoresTest : public backendtest::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        scores::SeedBook::resetInstance();
        scores::ResultReports::resetInstance();
        // As the application does at launch.
        scores::ResultReports::listenForSignIns();
    }
    void TearDown() override {
        scores::SeedBook::resetInstance();
        scores::ResultReports::resetInstance();
        BackendTest::TearDown();
    }
    // The requests of one event key sent so far.
    std::vector<sdk::backend::ScriptedConnection::Sent> sent(const std::string& eventKey) const {
        return service->sentOf(".LogEventRequest", eventKey);
    }
    static nlohmann::json fields(const sdk::backend::ScriptedConnection::Sent& request) {
        return nlohmann::json::parse(request.request.getFields().dump());
    }
    // An answer of the service's scripts.
    static nlohmann::json scriptData(nlohmann::json data) { return {{"scriptData", std::move(data)}}; }

    // A short record of a won attempt dealt from `seed`.
    static level::AttemptRecord recordOf(std::uint64_t seed) {
        level::AttemptRecord record;
        record.seed = seed;
        record.end = 4000000;
        level::Input input;
        input.at = 1000000;
        input.cells = {0, 1, 2, 3};
        record.inputs.push_back(input);
        return record;
    }
    // The server's seed answer for a level.
    void answerSeed(const sdk::backend::ScriptedConnection::Sent& request, const std::string& seed, int version) {
        service->answer(request, scriptData({{"contentVersion", version}, {"expiresMs", 1767150000000}, {"seed", seed}}));
        runtime.frame();
    }
};

}  // namespace scorestest
