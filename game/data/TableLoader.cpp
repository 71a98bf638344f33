#include "data/TableLoader.h"

#include <optional>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "engine/content/ContentError.h"
#include "engine/content/JsonMember.h"
#include "engine/content/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace vantorel {

namespace {

constexpr const char* kLogTag = "vantorel";

// The file as the player's copy of the game holds it, for the content error line.
std::string describeFile(std::string_view fileName) {
    std::string path = eng::FileUtils::getInstance().fullPathForFilename(fileName);
    return path.empty() ? std::string(fileName) : path;
}

void reportParseFailure(std::string_view fileName, const std::string& problem,
                        eng::TextPosition where = {}) {
    eng::logMessage(eng::LogPriority::Error, kLogTag, "解析出现错误");
    eng::reportContentError(describeFile(fileName), where, problem);
}

// The array under `member`, or nullptr (already reported) when the file can't give one.
// `document` keeps the values alive for the caller.
const rapidjson::Value* findTableArray(std::string_view fileName, const char* member,
                                       rapidjson::Document& document) {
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
    auto found = document.FindMember(member);
    if (found == document.MemberEnd() || !found->value.IsArray()) {
        eng::reportContentError(describeFile(fileName),
                                std::string("no array \"") + member + "\" at the top level");
        return nullptr;
    }
    return &found->value;
}

// Each reader overwrites `field` only when the member is present; a present member of the
// wrong type (or an integer beyond 32 bits) reads as zero.
void readInt(const rapidjson::Value& element, const char* key, std::int32_t& field) {
    if (const eng::JsonMember<int> member = eng::readMember<int>(element, key); !member.absent())
        field = member.value;
}

void readFloat(const rapidjson::Value& element, const char* key, float& field) {
    if (const eng::JsonMember<float> member = eng::readMember<float>(element, key);
        !member.absent())
        field = member.value;
}

void readText(const rapidjson::Value& element, const char* key, std::string& field) {
    if (eng::JsonMember<std::string> member = eng::readMember<std::string>(element, key);
        !member.absent())
        field = std::move(member.value);
}

}  // namespace

std::vector<FigureData> readFigureTable(std::string_view fileName) {
    std::vector<FigureData> table;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "figures", document);
    if (elements == nullptr)
        return table;
    FigureData working;
    for (const rapidjson::Value& element : elements->GetArray()) {
        // An element that is not an object has no members: the working record goes in as is.
        if (element.IsObject()) {
            readInt(element, "id", working.id);
            readInt(element, "speed", working.speed);
            readInt(element, "hp", working.hp);
            readFloat(element, "hpfloat", working.hpfloat);
        }
        table.push_back(working);
    }
    return table;
}

std::vector<BulletData> readBulletTable(std::string_view fileName) {
    std::vector<BulletData> table;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "bullets", document);
    if (elements == nullptr)
        return table;
    for (const rapidjson::Value& element : elements->GetArray()) {
        BulletData record;
        if (element.IsObject()) {
            readInt(element, "id", record.id);
            readText(element, "name", record.name);
            readInt(element, "attactoin", record.attactoin);
            readInt(element, "att", record.att);
            readInt(element, "attdis", record.attdis);
            readFloat(element, "attspeed", record.attspeed);
            readInt(element, "actiontype", record.actiontype);
        }
        table.push_back(record);
    }
    return table;
}

std::vector<std::string> readNameTable(std::string_view fileName) {
    std::vector<std::string> names;
    rapidjson::Document document;
    const rapidjson::Value* elements = findTableArray(fileName, "names", document);
    if (elements == nullptr)
        return names;
    for (const rapidjson::Value& element : elements->GetArray()) {
        names.push_back(element.IsString()
                            ? std::string(element.GetString(), element.GetStringLength())
                            : std::string());
    }
    return names;
}

}  // namespace vantorel
