#include "server/storage/RankTally.h"

#include <limits>
#include <map>
#include <tuple>
#include <vector>

namespace keloserver::ranktally {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// How each depth cuts an entry: its score shifted right by scoreShift, its time by msShift
// (none: the depth does not look at the time). Each depth is 8 bits finer than the one before,
// so a bucket holds at most 256 of the next; scores are below 2^31, times below 2^40 and more
// (depth 3 takes what is above bit 32 whole).
struct Depth {
    int scoreShift;
    int msShift;  // -1: none
};
constexpr Depth kDepths[] = {{24, -1}, {16, -1}, {8, -1}, {0, 32}, {0, 24}, {0, 16}, {0, 8}, {0, 0}};
constexpr int kDepthCount = sizeof kDepths / sizeof kDepths[0];
constexpr int kExactScoreDepth = 3;

using Key = std::tuple<int, std::int64_t, std::int64_t>;  // depth, score part, time part

Key keyAt(int depth, const Entry& entry) {
    const Depth& cut = kDepths[depth];
    return {depth, entry.score >> cut.scoreShift, cut.msShift < 0 ? 0 : entry.reachedMs >> cut.msShift};
}

// One term of a rank: the entries of a depth whose buckets lie in these ranges.
struct Range {
    int depth;
    std::int64_t scoreFrom, scoreTo, msFrom, msTo;
};

// The buckets ahead of the entry at each depth, inside the entry's bucket of the depth before.
std::vector<Range> rangesAhead(const Entry& entry) {
    std::vector<Range> ranges;
    const std::int64_t s = entry.score;
    const std::int64_t m = entry.reachedMs;
    // A better score: higher buckets of the score's depths.
    for (int d = 0; d <= kExactScoreDepth; ++d) {
        const int shift = kDepths[d].scoreShift;
        std::int64_t last = kMax;
        if (d > 0) {
            const int parent = kDepths[d - 1].scoreShift;
            last = ((s >> parent) << (parent - shift)) + ((std::int64_t{1} << (parent - shift)) - 1);
        }
        ranges.push_back({d, (s >> shift) + 1, last, 0, kMax});
    }
    // The same score, reached earlier: lower buckets of the time's depths.
    for (int d = kExactScoreDepth; d < kDepthCount; ++d) {
        const int shift = kDepths[d].msShift;
        std::int64_t first = 0;
        if (d > kExactScoreDepth) {
            const int parent = kDepths[d - 1].msShift;
            first = (m >> parent) << (parent - shift);
        }
        ranges.push_back({d, s, s, first, (m >> shift) - 1});
    }
    return ranges;
}

const std::string& aheadSql() {
    static const std::string sql = [] {
        std::string text = "SELECT ";
        int param = 3;
        for (std::size_t i = 0; i < rangesAhead({}).size(); ++i) {
            const auto p = [&] { return "$" + std::to_string(param++); };
            const std::string depth = p(), scoreFrom = p(), scoreTo = p(), msFrom = p(), msTo = p();
            text += "(SELECT COALESCE(SUM(players), 0) FROM score_tally WHERE map_id = $1 AND level_id = $2 AND "
                    "depth = " + depth + " AND score_part BETWEEN " + scoreFrom + " AND " + scoreTo +
                    " AND ms_part BETWEEN " + msFrom + " AND " + msTo + ") + ";
        }
        const std::string score = "$" + std::to_string(param), ms = "$" + std::to_string(param + 1),
                          player = "$" + std::to_string(param + 2);
        text += "(SELECT COUNT(*) FROM level_scores WHERE map_id = $1 AND level_id = $2 AND score = " + score +
                " AND reached_ms = " + ms + " AND player_id < " + player + ")";
        return text;
    }();
    return sql;
}

std::string partSql(const char* column, int shift) {
    if (shift < 0) return "0";
    if (shift == 0) return column;
    return std::string(column) + " / " + std::to_string(std::int64_t{1} << shift);
}

}  // namespace

void move(Database& db, std::int64_t map, std::int64_t level, const std::optional<Entry>& from, const Entry& to) {
    std::map<Key, std::int64_t> deltas;
    for (int d = 0; d < kDepthCount; ++d) {
        if (from) --deltas[keyAt(d, *from)];
        ++deltas[keyAt(d, to)];
    }
    std::string sql = "INSERT INTO score_tally (map_id, level_id, depth, score_part, ms_part, players) VALUES ";
    std::vector<SqlValue> params = {map, level};
    bool emptied = false;
    for (const auto& [key, delta] : deltas) {
        if (delta == 0) continue;
        emptied = emptied || delta < 0;
        const std::size_t at = params.size();
        sql += std::string(at > 2 ? ", " : "") + "($1, $2, $" + std::to_string(at + 1) + ", $" +
               std::to_string(at + 2) + ", $" + std::to_string(at + 3) + ", $" + std::to_string(at + 4) + ")";
        params.insert(params.end(), {std::int64_t{std::get<0>(key)}, std::get<1>(key), std::get<2>(key), delta});
    }
    if (params.size() == 2) return;
    sql += " ON CONFLICT (map_id, level_id, depth, score_part, ms_part) DO UPDATE SET "
           "players = score_tally.players + excluded.players";
    db.run(sql, params);
    // Buckets left empty go, so the tally holds only what a board holds (the partial index
    // finds them without reading the board).
    if (emptied) db.run("DELETE FROM score_tally WHERE map_id = $1 AND level_id = $2 AND players = 0", {map, level});
}

std::int64_t entriesAhead(Database& db, std::int64_t map, std::int64_t level, const Entry& entry,
                          const std::string& playerId) {
    std::vector<SqlValue> params = {map, level};
    for (const Range& range : rangesAhead(entry))
        params.insert(params.end(),
                      {std::int64_t{range.depth}, range.scoreFrom, range.scoreTo, range.msFrom, range.msTo});
    params.insert(params.end(), {entry.score, entry.reachedMs, playerId});
    const SqlResult result = db.run(aheadSql(), params);
    return result.rows.at(0).integer(0);
}

std::string tableSql() {
    return "CREATE TABLE score_tally (\n"
           "  map_id BIGINT NOT NULL,\n"
           "  level_id BIGINT NOT NULL,\n"
           "  depth INTEGER NOT NULL,\n"
           "  score_part BIGINT NOT NULL,\n"
           "  ms_part BIGINT NOT NULL,\n"
           "  players BIGINT NOT NULL,\n"
           "  PRIMARY KEY (map_id, level_id, depth, score_part, ms_part)\n"
           ");\n"
           "CREATE INDEX score_tally_emptied ON score_tally (map_id, level_id) WHERE players = 0;\n";
}

std::string fillSql() {
    std::string sql = "DELETE FROM score_tally;\n";
    for (int d = 0; d < kDepthCount; ++d) {
        const std::string score = partSql("score", kDepths[d].scoreShift);
        const std::string ms = partSql("reached_ms", kDepths[d].msShift);
        sql += "INSERT INTO score_tally (map_id, level_id, depth, score_part, ms_part, players) SELECT map_id, "
               "level_id, " + std::to_string(d) + ", " + score + ", " + ms + ", COUNT(*) FROM level_scores "
               "GROUP BY map_id, level_id, " + score + (kDepths[d].msShift < 0 ? "" : ", " + ms) + ";\n";
    }
    return sql;
}

}  // namespace keloserver::ranktally
