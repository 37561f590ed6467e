/*
 * Counts the stored hits by day, kind and name, and lays the counts out as a padded text table.
 * analyticsReport fetches the rows from the database, tallies them in an ordered map, copies the
 * tallies into Row values so they can be sorted another way, and measures the longest name before
 * it writes the table.
 */
#include "server/collector/AnalyticsReport.h"

#include "server/collector/AnalyticsCollector.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace keloserver::collector {
namespace {

constexpr std::int64_t kDayMs = 86400 * 1000LL;

std::string dayOf(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

struct Row {
    std::string day;
    std::string kind;
    std::string name;
    std::int64_t count = 0;
};

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

std::string analyticsReport(Database& db, int days, std::int64_t nowMs) {
    // Integer division drops the time of day, so since is a UTC midnight and the day of nowMs
    // counts as one of the days. On day number 20000 with days = 7 it is the start of day 19994.
    const std::int64_t since = (nowMs / kDayMs - (days - 1)) * kDayMs;
    const SqlResult hits = db.run(
        "SELECT received_ms, hit_type, screen, category, action FROM analytics_hits WHERE received_ms >= $1", {since});
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> counts;
    for (const SqlRow& hit : hits.rows) {
        const bool screen = hit.text(1) == "screenview";
        const std::string name = screen ? hit.text(2) : hit.text(3) + " / " + hit.text(4);
        ++counts[{dayOf(hit.integer(0)), screen ? "screen" : "event", name}];
    }
    std::vector<Row> rows;
    for (const auto& [key, count] : counts) rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), count});
    // The map runs oldest day first and puts "event" before "screen", so the rows need another
    // sort. The name settles equal counts, which keeps the order the same from run to run.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.day != b.day) return a.day > b.day;
        if (a.kind != b.kind) return a.kind > b.kind;  // "screen" before "event"
        if (a.count != b.count) return a.count > b.count;
        return a.name < b.name;
    });
    std::size_t nameWidth = 4;
    for (const Row& row : rows) nameWidth = std::max(nameWidth, row.name.size());
    std::ostringstream out;
    out << "Analytics of the last " << days << (days == 1 ? " day" : " days") << " (UTC), from " << dayOf(since)
        << "\n";
    out << padded("day", 12) << padded("kind", 8) << padded("name", nameWidth + 2) << "count\n";
    for (const Row& row : rows)
        out << padded(row.day, 12) << padded(row.kind, 8) << padded(row.name, nameWidth + 2) << row.count << "\n";
    if (rows.empty()) out << "(nothing collected)\n";
    if (const std::int64_t dropped = droppedHits(db))
        out << dropped << " older hits were dropped to keep the most the collector keeps\n";
    return out.str();
}

}  // namespace keloserver::collector
