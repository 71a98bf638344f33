#pragma once

// Typed reads of one member of a JSON object, for every reader of a JSON format (layouts,
// animations, the game's tables). Each reader decides what a missing member or one of the
// wrong type means (a default, a reported error, a zero); this only tells the three apart.

#include <string>
#include <string_view>
#include <type_traits>

#include <rapidjson/document.h>

namespace eng {

// The member `key` of `object`, or null when it is absent (or `object` is no object).
inline const rapidjson::Value* findMember(const rapidjson::Value& object, std::string_view key) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(
        rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    return it == object.MemberEnd() ? nullptr : &it->value;
}

enum class JsonFound { Absent, WrongType, Value };

template <class T>
struct JsonMember {
    JsonFound found = JsonFound::Absent;
    T value{};  // the member's value; T's zero unless found is Value

    bool absent() const { return found == JsonFound::Absent; }
    bool wrongType() const { return found == JsonFound::WrongType; }
    bool hasValue() const { return found == JsonFound::Value; }
};

// T is int (a JSON integer within 32 bits), float (any JSON number), bool or std::string.
template <class T>
JsonMember<T> readMember(const rapidjson::Value& object, std::string_view key) {
    const rapidjson::Value* v = findMember(object, key);
    if (!v)
        return {};
    if constexpr (std::is_same_v<T, int>) {
        if (v->IsInt())
            return {JsonFound::Value, v->GetInt()};
    } else if constexpr (std::is_same_v<T, float>) {
        if (v->IsNumber())
            return {JsonFound::Value, static_cast<float>(v->GetDouble())};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v->IsBool())
            return {JsonFound::Value, v->GetBool()};
    } else {
        static_assert(std::is_same_v<T, std::string>, "readMember reads int, float, bool, string");
        if (v->IsString())
            return {JsonFound::Value, std::string(v->GetString(), v->GetStringLength())};
    }
    return {JsonFound::WrongType, T{}};
}

}  // namespace eng
