#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueVector = std::vector<Value>;

// A loosely typed value for key-value content (map objects, descriptions). Numbers convert
// between kinds the way the content files expect: text "12.5" reads as 12.5, 12.5 as int is 12.
class Value {
  public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap m);

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    bool asBool() const;
    int asInt() const;  // truncates toward zero
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

  private:
    // Maps are boxed so that Value stays a complete type inside its own container.
    struct MapBox {
        ValueMap map;
    };
    std::variant<std::monostate, bool, int, double, std::string, ValueVector,
                 std::shared_ptr<MapBox>>
        data_;
};

}  // namespace eng
