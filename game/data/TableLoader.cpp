#include "data/TableLoader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "engine/content/ContentError.h"
#include "engine/content/JsonMember.h"
#include "engine/content/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "tables/ArrowTypeTable.h"
#include "tables/SkinTable.h"

namespace vantorel {

namespace {

constexpr const char* kLogTag = "vantorel";

// The file as the player's copy of the game holds it, for the content error line.
std::string describeFile(std::string_view fileName) {
    // An unresolved name gives an empty path; the bare name then stands in, so the report still
    // names a file.
    std::string path = eng::FileUtils::getInstance().fullPathForFilename(fileName);
    return path.empty() ? std::string(fileName) : path;
}

// For a file that gave no document at all; a wrong shape goes straight to the content error,
// without the log line. `where` keeps its default when there is no text to point into.
void reportParseFailure(std::string_view fileName, const std::string& problem,
                        eng::TextPosition where = {}) {
    eng::logMessage(eng::LogPriority::Error, kLogTag, "解析出现错误");
    eng::reportContentError(describeFile(fileName), where, problem);
}

// The array under `member`, or nullptr (already reported) when the file can't give one.
// `document` keeps the values alive for the caller.
const rapidjson::Value* findTableArray(std::string_view fileName, const char* member,
                                       rapidjson::Document& document) {
    // The text is gone when this function returns, so the parsed document must not point into it.
    const std::optional<std::string> text =
        eng::FileUtils::getInstance().getStringFromFile(fileName);
    if (!text) {
        reportParseFailure(fileName, "not found in the search paths or unreadable");
        return nullptr;
    }
    if (const std::optional<eng::JsonParseError> error = eng::parseJson(*text, document)) {
        reportParseFailure(fileName, "not valid JSON: " + error->what, error->position);
        return nullptr;
    }
    if (!document.IsObject()) {
        eng::reportContentError(describeFile(fileName), "the top level is not an object");
        return nullptr;
    }
    // FindMember needs an object, hence the check above. The MemberEnd test comes first because
    // the end iterator has no value to look at.
    auto found = document.FindMember(member);
    if (found == document.MemberEnd() || !found->value.IsArray()) {
        eng::reportContentError(describeFile(fileName),
                                std::string("no array \"") + member + "\" at the top level");
        return nullptr;
    }
    return &found->value;
}

// Where an element's members are reported: the file and the element ("figures[3]").
struct Element {
    const rapidjson::Value& value;
    std::string_view fileName;
    const char* table;
    std::size_t index;

    void report(const char* key, const std::string& problem) const {
        eng::reportContentError(
            describeFile(fileName),
            std::string(table) + "[" + std::to_string(index) + "] \"" + key + "\": " + problem);
    }

    // Each reader overwrites `field` only when the member is present; a present member of the
    // wrong type (or an integer beyond 32 bits) reads as zero, and says so.
    template <class T, class Field>
    void read(const char* key, Field& field, const char* problem) const {
        eng::JsonMember<T> member = eng::readMember<T>(value, key);
        if (member.absent())
            return;
        field = std::move(member.value);
        if (member.wrongType())
            report(key, problem);
    }
    void readInt(const char* key, std::int32_t& field) const {
        read<int>(key, field, "not a whole number of 32 bits; read as 0");
    }
    void readFloat(const char* key, float& field) const {
        read<float>(key, field, "not a number; read as 0");
    }
    void readText(const char* key, std::string& field) const {
        read<std::string>(key, field, "not a text; read as empty");
    }
};

// A lookup of a type the table lacks quietly gets the last entry, so a deleted entry is said.
template <class Record>
void reportMissingTypes(std::string_view fileName, const std::vector<Record>& table, int first,
                        int count, const char* what) {
    for (int type = first; type < first + count; ++type) {
        const bool present = std::any_of(table.begin(), table.end(),
                                         [type](const Record& r) { return r.id == type; });
        if (!present && !table.empty())
            eng::reportContentError(describeFile(fileName), std::string("no entry for ") + what +
                                                                " " + std::to_string(type) +
                                                                "; the last entry stands in");
    }
}

}  // namespace

std::vector<FigureData> readFigureTable(std::string_view fileName) {
    std::vector<FigureData> table;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "figures", document);
    if (elements == nullptr)
        return table;
    FigureData working;
    std::size_t index = 0;
    for (const rapidjson::Value& element : elements->GetArray()) {
        // An element that is not an object has no members: the working record goes in as is.
        if (element.IsObject()) {
            const Element at{element, fileName, "figures", index};
            at.readInt("id", working.id);
            at.readInt("speed", working.speed);
            at.readInt("hp", working.hp);
            at.readFloat("hpfloat", working.hpfloat);
            // Hearts become a float and a picture's number and are shared out by percent:
            // none, or more than any float counts exactly, can't be played.
            if (element.HasMember("hp") && (working.hp < 1 || working.hp > kMaxFigureHearts)) {
                const int kept = std::clamp(working.hp, 1, kMaxFigureHearts);
                at.report("hp", std::to_string(working.hp) + " is outside 1 to " +
                                    std::to_string(kMaxFigureHearts) + " hearts; read as " +
                                    std::to_string(kept));
                working.hp = kept;
            }
        }
        table.push_back(working);
        ++index;
    }
    reportMissingTypes(fileName, table, 1, kSkinCount, "archer type");
    return table;
}

std::vector<BulletData> readBulletTable(std::string_view fileName) {
    std::vector<BulletData> table;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "bullets", document);
    if (elements == nullptr)
        return table;
    std::size_t index = 0;
    for (const rapidjson::Value& element : elements->GetArray()) {
        BulletData record;
        if (element.IsObject()) {
            const Element at{element, fileName, "bullets", index};
            at.readInt("id", record.id);
            at.readText("name", record.name);
            at.readInt("attactoin", record.attactoin);
            at.readInt("att", record.att);
            at.readInt("attdis", record.attdis);
            at.readFloat("attspeed", record.attspeed);
            at.readInt("actiontype", record.actiontype);
        }
        table.push_back(record);
        ++index;
    }
    reportMissingTypes(fileName, table, 0, kArrowTypeCount, "arrow type");
    return table;
}

std::vector<std::string> readNameTable(std::string_view fileName) {
    std::vector<std::string> names;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "names", document);
    if (elements == nullptr)
        return names;
    for (const rapidjson::Value& element : elements->GetArray()) {
        // ["A", 7, "B"] gives A, an empty name and B, so B is still the third name.
        names.push_back(element.IsString()
                            ? std::string(element.GetString(), element.GetStringLength())
                            : std::string());
    }
    return names;
}

}  // namespace vantorel
