/*
 * Compares what each simulated player was told with what the database holds. For each player it
 * reads the level rows and the gem total, sets them against the Acknowledged record kept by
 * LoadPlayer, and gathers differences as text in one LedgerFinding. Writes still in flight are not
 * waited for, so the players should have settled first.
 */
#include "Ledger.h"

#include <map>
#include <set>

#include "server/storage/Database.h"

namespace clustertest {

LedgerFinding checkLedger(const std::string& databaseUrl, const std::vector<const LoadPlayer*>& players) {
    LedgerFinding finding;
    const std::unique_ptr<keloserver::Database> db = keloserver::openDatabase(databaseUrl);
    for (const LoadPlayer* player : players) {
        ++finding.players;
        const Acknowledged& acked = player->acknowledged();
        const std::string& id = player->playerId();
        const auto fault = [&](const std::string& what) { finding.faults.push_back("player " + id + ": " + what); };
        if (id.empty()) {
            fault("never signed in");
            continue;
        }
        // Keeps a list per level, so that a row stored twice shows as two scores instead of hiding
        // one.
        std::map<std::int64_t, std::vector<std::int64_t>> scores;  // level -> the rows' scores
        for (const keloserver::SqlRow& row :
             db->run("SELECT level_id, score FROM level_entries WHERE player_id = $1 AND map_id = 1", {id}).rows)
            scores[row.integer(0)].push_back(row.integer(1));
        for (const std::int64_t level : acked.levels) {
            const auto found = scores.find(level);
            if (found == scores.end()) fault("the acknowledged entry of level " + std::to_string(level) + " is lost");
            else if (found->second.size() != 1 || found->second.front() != scoreOf(level))
                fault("level " + std::to_string(level) + " is stored " + std::to_string(found->second.size()) +
                      " times or with another score");
        }
        // A level that was sent but not acknowledged may be present; one outside 1 to sentLevels
        // may not.
        for (const auto& [level, rows] : scores)
            if (level < 1 || level > acked.sentLevels) fault("level " + std::to_string(level) + " was never sent");
        // Gem totals rise by one per write, so the last total is also their count: 4 levels and a
        // total of 3 make 7 writes.
        finding.acknowledgedWrites += static_cast<long>(acked.levels.size()) + acked.lastGems;

        const keloserver::SqlResult gems = db->run("SELECT gems FROM players WHERE player_id = $1", {id});
        // No row or a null counts as 0, which agrees with a player who had no total acknowledged.
        const std::int64_t stored = gems.rows.empty() || gems.rows[0].isNull(0) ? 0 : gems.rows[0].integer(0);
        // A total sent and never acknowledged may or may not have been stored.
        if (stored != acked.lastGems && !(acked.gemsInDoubt > 0 && stored == acked.gemsInDoubt))
            fault("gems are " + std::to_string(stored) + ", the last total acknowledged " +
                  std::to_string(acked.lastGems));
    }
    return finding;
}

}  // namespace clustertest
