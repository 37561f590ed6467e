#pragma once
// The store's tables, as numbered versions. A database is brought up to the newest version when
// a server opens it; versions are only ever added, never edited, so a database made by an older
// server upgrades in place. Several instances starting at once on one PostgreSQL database take
// turns (an advisory lock), and each upgrade is one transaction.
#include "server/storage/Database.h"

namespace keloserver {

// The newest schema version this server knows.
int latestSchemaVersion();

// Applies what is missing; throws DatabaseError when the database is newer than this server.
void upgradeSchema(Database& db);

// The version the database is at (0 for an empty one).
int schemaVersionOf(Database& db);

// Writes and commits a change that changes nothing, so a database (or a SQLite write-ahead log)
// that cannot be written is found at start; throws DatabaseError saying so.
void checkWritable(Database& db);

}  // namespace keloserver
