/*
 * Converts a loosely typed value to the type a caller asks for. Each scalar reader switches on the
 * type held, which is the variant's index, and falls back to false, zero or empty text when no
 * conversion exists. The container readers don't convert: they return a reference to what is held,
 * or to a shared empty container.
 */
#include "engine/base/Value.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

// Copies of a Value share this one box, so copying a map value doesn't copy its entries.
Value::Value(ValueMap m) : data_(std::make_shared<MapBox>(MapBox{std::move(m)})) {}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_);
        case Type::Int:
            return std::get<int>(data_) != 0;
        case Type::Double:
            return std::get<double>(data_) != 0.0;
        case Type::String: {
            const auto& s = std::get<std::string>(data_);
            // Only these exact texts are false: "0.0", "False" and "no" all read as true.
            return !(s.empty() || s == "0" || s == "false");
        }
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Int:
            return std::get<int>(data_);
        case Type::Double:
            return static_cast<int>(std::get<double>(data_));
        case Type::String:
            // Goes through a double so that text with a fraction or exponent works: "12.5" gives
            // 12 and "1e3" gives 1000, where an integer parse would stop at the 1.
            return static_cast<int>(std::strtod(std::get<std::string>(data_).c_str(), nullptr));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Int:
            return std::get<int>(data_);
        case Type::Double:
            return std::get<double>(data_);
        case Type::String:
            // Reads the leading number and ignores what follows, so "3px" is 3; text with no
            // number at the start gives 0.
            return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
        default:
            return 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Int:
            return std::to_string(std::get<int>(data_));
        case Type::Double: {
            // Shortest text that reads back to the same double.
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(data_));
            // Tries 1 to 16 digits and stops at the first that reads back equal: 0.1 is done at
            // one digit, 0.25 at two. Seventeen digits are enough for every finite double, so the
            // text in buf is the fallback.
            for (int precision = 1; precision < 17; ++precision) {
                char shorter[32];
                std::snprintf(shorter, sizeof shorter, "%.*g", precision, std::get<double>(data_));
                if (std::strtod(shorter, nullptr) == std::get<double>(data_))
                    return shorter;
            }
            return buf;
        }
        case Type::String:
            return std::get<std::string>(data_);
        default:
            return {};
    }
}

// The reference points into this value, so it must not outlive it or be kept across an assignment
// to it; the empty fallback lives on.
const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    if (auto* v = std::get_if<ValueVector>(&data_))
        return *v;
    return empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    if (auto* m = std::get_if<std::shared_ptr<MapBox>>(&data_))
        return (*m)->map;
    return empty;
}

}  // namespace eng
