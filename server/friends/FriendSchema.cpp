/*
 * Supplies the SQL that adds friend play to a database which already has the players and identity
 * tables it alters and references. The keys carry rules that FriendStore relies on: the unique key
 * of life_gifts allows one gift of a kind per sender, receiver and day, and the key of life_asks
 * one round of asking per player and day. A null settled_ms marks a gift as still waiting.
 */
#include "server/friends/FriendSchema.h"

namespace keloserver::friends {

std::string schemaSql() {
    // Nothing here says IF NOT EXISTS, so the text can run only once on a database. The added
    // columns are NOT NULL and need their default for rows already present.
    return R"sql(
ALTER TABLE identity_codes ADD COLUMN scope TEXT NOT NULL DEFAULT '';
ALTER TABLE identity_tokens ADD COLUMN scope TEXT NOT NULL DEFAULT '';
CREATE INDEX identity_tokens_by_account ON identity_tokens (account_id, app_id);
CREATE TABLE identity_friends (
  account_id TEXT NOT NULL REFERENCES identity_accounts (account_id),
  friend_id TEXT NOT NULL REFERENCES identity_accounts (account_id),
  PRIMARY KEY (account_id, friend_id)
);
CREATE TABLE friend_links (
  player_id TEXT NOT NULL REFERENCES players (player_id),
  friend_id TEXT NOT NULL REFERENCES players (player_id),
  linked_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, friend_id)
);
CREATE INDEX friend_links_by_friend ON friend_links (friend_id);
CREATE TABLE friend_profiles (
  player_id TEXT PRIMARY KEY REFERENCES players (player_id),
  social_name TEXT NOT NULL,
  hidden INTEGER NOT NULL
);
CREATE TABLE life_gifts (
  gift_id TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  sender_id TEXT NOT NULL REFERENCES players (player_id),
  receiver_id TEXT NOT NULL REFERENCES players (player_id),
  day TEXT NOT NULL,
  sent_ms BIGINT NOT NULL,
  settled_ms BIGINT,
  UNIQUE (kind, sender_id, receiver_id, day)
);
CREATE INDEX life_gifts_by_receiver ON life_gifts (receiver_id, settled_ms);
CREATE INDEX life_gifts_by_sender ON life_gifts (sender_id);
CREATE INDEX life_gifts_by_age ON life_gifts (sent_ms);
CREATE TABLE life_asks (
  player_id TEXT NOT NULL REFERENCES players (player_id),
  day TEXT NOT NULL,
  asked_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, day)
);
CREATE TABLE push_outbox (
  message_id TEXT PRIMARY KEY,
  registration_id TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players (player_id),
  push_id TEXT NOT NULL,
  message TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE INDEX push_outbox_by_player ON push_outbox (player_id);
)sql";
}

}  // namespace keloserver::friends
