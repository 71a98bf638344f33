#include "runs/MatchReport.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace vantorel {

double MatchResult::realTimeMultiple() const {
    const double played = static_cast<double>(frames) / 60.0;
    return wallSeconds > 0.0 ? played / wallSeconds : 0.0;
}

std::string formatMatchLine(const MatchResult& r) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "match %d  seed %ld  fire mode %d  score %d  kills %d  deaths %d  rank %d  "
                  "level %d  frames %llu  wall %.3f s  %.0fx real time",
                  r.match, r.seed, r.fireMode, r.score, r.kills, r.deaths, r.rank, r.level,
                  static_cast<unsigned long long>(r.frames), r.wallSeconds, r.realTimeMultiple());
    return line;
}

std::string formatMatchJson(const MatchResult& r) {
    char line[384];
    std::snprintf(line, sizeof line,
                  "{\"match\":%d,\"seed\":%ld,\"fire_mode\":%d,\"score\":%d,\"kills\":%d,"
                  "\"deaths\":%d,\"rank\":%d,\"level\":%d,\"frames\":%llu,\"wall_seconds\":%.6f,"
                  "\"real_time_multiple\":%.1f,\"live_objects\":%zu,\"resident_kb\":%ld}",
                  r.match, r.seed, r.fireMode, r.score, r.kills, r.deaths, r.rank, r.level,
                  static_cast<unsigned long long>(r.frames), r.wallSeconds, r.realTimeMultiple(),
                  r.liveObjects, r.residentKb);
    return line;
}

std::optional<MatchResult> parseMatchJson(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse(line.c_str(), line.size());
    if (doc.HasParseError() || !doc.IsObject())
        return std::nullopt;
    auto integer = [&doc](const char* key, auto& out) {
        const auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsInt64())
            return false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(it->value.GetInt64());
        return true;
    };
    MatchResult r;
    const auto wall = doc.FindMember("wall_seconds");
    if (!integer("match", r.match) || !integer("seed", r.seed) ||
        !integer("fire_mode", r.fireMode) || !integer("score", r.score) ||
        !integer("kills", r.kills) || !integer("deaths", r.deaths) || !integer("rank", r.rank) ||
        !integer("level", r.level) || !integer("frames", r.frames) || wall == doc.MemberEnd() ||
        !wall->value.IsNumber())
        return std::nullopt;
    r.wallSeconds = wall->value.GetDouble();
    // Left out by older runs.
    integer("live_objects", r.liveObjects);
    integer("resident_kb", r.residentKb);
    return r;
}

}  // namespace vantorel
