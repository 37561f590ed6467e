#include "server/storage/Schema.h"

#include <string>
#include <vector>

#include "server/friends/FriendSchema.h"
#include "server/storage/RankTally.h"

namespace keloserver {
namespace {

// Each entry takes the schema from the version before it to its own number (its index + 1).
// Written in the SQL both SQLite and PostgreSQL speak.
const std::vector<std::string>& migrations() {
    static const std::vector<std::string> steps = {
        // 1: players, devices, level entries, leaderboards, content, push registrations and the
        // remembered answers that make a re-sent request harmless.
        R"sql(
CREATE TABLE players (
  player_id TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  social_id TEXT UNIQUE,
  session_generation BIGINT NOT NULL,
  gems BIGINT,
  profile_info TEXT,
  game_info TEXT,
  time_info TEXT,
  created_ms BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL
);
CREATE TABLE devices (
  device_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  device_os TEXT NOT NULL,
  first_seen_ms BIGINT NOT NULL
);
CREATE INDEX devices_by_player ON devices (player_id);
CREATE TABLE level_entries (
  player_id TEXT NOT NULL REFERENCES players (player_id),
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  stars BIGINT NOT NULL,
  score BIGINT NOT NULL,
  earned_gems BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, map_id, level_id)
);
CREATE TABLE level_scores (
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  score BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (map_id, level_id, player_id)
);
CREATE INDEX level_scores_by_rank ON level_scores (map_id, level_id, score DESC, reached_ms, player_id);
CREATE TABLE content_maps (
  map_id BIGINT PRIMARY KEY,
  map_json TEXT NOT NULL
);
CREATE TABLE content_version (
  singleton INTEGER PRIMARY KEY CHECK (singleton = 1),
  version BIGINT NOT NULL
);
INSERT INTO content_version (singleton, version) VALUES (1, 0);
CREATE TABLE push_registrations (
  registration_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  push_id TEXT NOT NULL,
  device_os TEXT NOT NULL,
  updated_ms BIGINT NOT NULL,
  UNIQUE (player_id, push_id)
);
CREATE TABLE answered_requests (
  player_id TEXT NOT NULL,
  request_id TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  answer TEXT NOT NULL,
  answered_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, request_id)
);
CREATE INDEX answered_requests_by_age ON answered_requests (answered_ms);
)sql",
        // 2: the development identity provider: its accounts, its authorization codes and
        // access tokens (both kept only as SHA-256 hashes; the codes single-use).
        R"sql(
CREATE TABLE identity_accounts (
  account_id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE identity_codes (
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES identity_accounts (account_id),
  client_id TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  code_challenge TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  used INTEGER NOT NULL
);
CREATE INDEX identity_codes_by_age ON identity_codes (expires_ms);
CREATE TABLE identity_tokens (
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES identity_accounts (account_id),
  app_id TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  revoked INTEGER NOT NULL
);
CREATE INDEX identity_tokens_by_code ON identity_tokens (code_hash);
)sql",
        // 3: the analytics collector's hits, in the order they came.
        R"sql(
CREATE TABLE analytics_hits (
  hit_order BIGINT PRIMARY KEY,
  received_ms BIGINT NOT NULL,
  tracking_id TEXT NOT NULL,
  client_id TEXT NOT NULL,
  hit_type TEXT NOT NULL,
  screen TEXT NOT NULL,
  category TEXT NOT NULL,
  action TEXT NOT NULL,
  label TEXT NOT NULL,
  value BIGINT
);
CREATE INDEX analytics_hits_by_time ON analytics_hits (received_ms);
)sql",
        // 4: the identity provider's accounts prove who signs in with a password (a salted slow
        // hash); accounts made before have none, and only the e-mail-only setting signs them in.
        R"sql(
ALTER TABLE identity_accounts ADD COLUMN password_hash TEXT;
)sql",
        // 5: the tally that ranks a leaderboard's entry without counting those ahead (RankTally.h),
        // filled from the scores already kept; the count of analytics hits dropped to keep the
        // collector's most.
        ranktally::tableSql() + ranktally::fillSql() + R"sql(
CREATE TABLE analytics_dropped (
  singleton INTEGER PRIMARY KEY CHECK (singleton = 1),
  hits BIGINT NOT NULL
);
INSERT INTO analytics_dropped (singleton, hits) VALUES (1, 0);
)sql",
        // 6: results the server replays (ScoreStore.h): every version of every level, the seeds
        // it issues, the levels each player opened by won attempts, the daily challenge, and the
        // replay behind each ranked row. Scores posted before are kept apart, never ranked: no
        // leaderboard holds a result the server did not replay. (The rank tally of step 5 counted
        // those scores: it is emptied with them.) The level entries stored so far open
        // their levels, as the players' copies said.
        R"sql(
CREATE TABLE content_levels (
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  version BIGINT NOT NULL,
  level_json TEXT,
  PRIMARY KEY (map_id, level_id, version)
);
CREATE TABLE attempt_seeds (
  seed TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  content_version BIGINT NOT NULL,
  issued_ms BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL,
  used_ms BIGINT,
  attempt_hash TEXT,
  answer TEXT
);
CREATE INDEX attempt_seeds_by_age ON attempt_seeds (expires_ms);
CREATE TABLE opened_levels (
  player_id TEXT NOT NULL REFERENCES players (player_id),
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  opened_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, map_id, level_id)
);
INSERT INTO opened_levels (player_id, map_id, level_id, opened_ms)
  SELECT player_id, map_id, level_id, updated_ms FROM level_entries;
CREATE TABLE unverified_level_scores (
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  player_id TEXT NOT NULL,
  score BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (map_id, level_id, player_id)
);
INSERT INTO unverified_level_scores (map_id, level_id, player_id, score, reached_ms)
  SELECT map_id, level_id, player_id, score, reached_ms FROM level_scores;
DELETE FROM level_scores;
DELETE FROM score_tally;
CREATE TABLE ranked_replays (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  content_version BIGINT NOT NULL,
  score BIGINT NOT NULL,
  stars BIGINT NOT NULL,
  record TEXT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE TABLE daily_challenges (
  day TEXT PRIMARY KEY,
  map_id BIGINT NOT NULL,
  level_id BIGINT NOT NULL,
  content_version BIGINT NOT NULL,
  seed TEXT NOT NULL,
  chosen_ms BIGINT NOT NULL
);
CREATE TABLE daily_tickets (
  day TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  issued_ms BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL,
  used_ms BIGINT,
  attempt_hash TEXT,
  answer TEXT,
  PRIMARY KEY (day, player_id)
);
CREATE TABLE daily_scores (
  day TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  score BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (day, player_id)
);
CREATE INDEX daily_scores_by_rank ON daily_scores (day, score DESC, reached_ms, player_id);
CREATE TABLE score_secrets (
  name TEXT PRIMARY KEY,
  secret TEXT NOT NULL
);
)sql",
        // 7: playing with friends (friends/FriendSchema.h).
        friends::schemaSql(),
    };
    return steps;
}

bool hasVersionTable(Database& db) {
    // Each database lists its tables in its own catalog. On PostgreSQL the search is limited to
    // the current schema, where an unqualified CREATE TABLE puts its table, so a kelo_schema in
    // another schema is not mistaken for this one.
    const char* sql = db.kind() == Database::Kind::Sqlite
                          ? "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kelo_schema'"
                          : "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                            "AND table_name = 'kelo_schema'";
    return !db.run(sql, {}).rows.empty();
}

}  // namespace

int latestSchemaVersion() { return static_cast<int>(migrations().size()); }

int schemaVersionOf(Database& db) {
    // The check comes first because selecting from a missing table is an error, and on PostgreSQL
    // it would also abort the transaction that upgradeSchema has open.
    if (!hasVersionTable(db)) return 0;
    const SqlResult result = db.run("SELECT version FROM kelo_schema", {});
    return result.rows.empty() ? 0 : static_cast<int>(result.rows[0].integer(0));
}

void upgradeSchema(Database& db) {
    // The transaction must be open before the advisory lock is taken, since that lock lasts only
    // as long as the transaction. On SQLite the begin itself takes the write lock, so no second
    // lock is needed.
    db.begin();
    try {
        // Instances starting together wait here for each other; the lock ends with the
        // transaction.
        if (db.kind() == Database::Kind::Postgres) db.run("SELECT pg_advisory_xact_lock(74101)", {});
        // Looked up only once the lock is held, so an instance that waited sees the table another
        // one has just created and does not create it twice.
        if (!hasVersionTable(db)) {
            db.executeScript("CREATE TABLE kelo_schema (version INTEGER NOT NULL)");
            // The later UPDATE has no WHERE clause and inserts nothing, so this row must exist for
            // a version to be recorded.
            db.run("INSERT INTO kelo_schema (version) VALUES (0)", {});
        }
        const int current = schemaVersionOf(db);
        // Refuses before any step runs; the throw passes through the catch below, which ends the
        // transaction and releases the lock.
        if (current > latestSchemaVersion())
            throw DatabaseError("the database's schema (version " + std::to_string(current) +
                                ") is newer than this server's (version " + std::to_string(latestSchemaVersion()) +
                                ")");
        // At version 1 with 3 as the newest, this runs the entries at index 1 and 2 and records 2,
        // then 3. At the newest version the loop does nothing, which is also what an instance
        // finds after waiting for another's upgrade.
        for (int version = current + 1; version <= latestSchemaVersion(); ++version) {
            db.executeScript(migrations()[version - 1]);
            db.run("UPDATE kelo_schema SET version = $1", {static_cast<std::int64_t>(version)});
        }
        // Both databases can undo table changes, so until this line the new tables and the
        // recorded version can still be taken back together.
        db.commit();
    } catch (...) {
        db.rollback();
        // Passes on the original error; the rollback cannot replace it, since it never throws.
        throw;
    }
}

void checkWritable(Database& db) {
    try {
        db.begin();
        db.run("UPDATE kelo_schema SET version = version", {});
        db.commit();
    } catch (const DatabaseError& error) {
        db.rollback();
        throw DatabaseError(std::string("the database cannot be written: ") + error.what());
    }
}

}  // namespace keloserver
