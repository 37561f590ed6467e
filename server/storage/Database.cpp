/*
 * Turns text cells into checked values and picks the database class from the URL's prefix,
 * throwing DatabaseError for a null cell, a malformed number or an unknown prefix.
 */
#include "server/storage/Database.h"

#include <charconv>

#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"

namespace keloserver {

const std::string& SqlRow::text(std::size_t column) const {
    const auto& cell = cells_.at(column);
    if (!cell) throw DatabaseError("a text column is null");
    return *cell;
}

std::int64_t SqlRow::integer(std::size_t column) const {
    const std::string& cell = text(column);
    std::int64_t value = 0;
    // The end check refuses leftovers: "12" gives 12, but "12a", an empty cell or a value beyond
    // 64 bits throws.
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size()) throw DatabaseError("a number column holds text");
    return value;
}

bool isPostgresUrl(const std::string& url) {
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> openDatabase(const std::string& url) {
    // Skips the 7 characters of "sqlite:", so "sqlite:data.db" opens "data.db".
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteDatabase>(url.substr(7));
    if (isPostgresUrl(url)) return std::make_unique<PostgresDatabase>(url);
    throw DatabaseError("the database must be sqlite:PATH or postgresql://...; got another kind");
}

}  // namespace keloserver
