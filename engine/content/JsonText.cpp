/*
 * Parses JSON text into a rapidjson document under a nesting limit. parseJson() rejects NUL bytes,
 * then has the document fill itself from a reader whose events pass through DepthLimitedHandler.
 * The handler counts open objects and arrays together and ends the parse by returning false, and
 * the failure comes back as a message with its line and column.
 */
#include "engine/content/JsonText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace eng {

namespace {

// Hands every event on to the document and stops the reader once nesting gets too deep.
class DepthLimitedHandler {
  public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : doc_(document) {}

    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(std::int64_t i) { return doc_.Int64(i); }
    bool Uint64(std::uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return doc_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    // The depth check comes first, so a refused object never reaches the document.
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

  private:
    // Exactly kMaxJsonDepth levels pass: the 128th container opens, the 129th sets the flag and
    // stops the reader.
    bool enter() {
        if (++depth_ <= kMaxJsonDepth)
            return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& doc_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<JsonParseError> parseJson(std::string_view text, rapidjson::Document& document) {
    document.SetNull();
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return JsonParseError{textPositionOf(text, nul), "a NUL byte, which JSON does not allow"};

    // Filled in by the lambda, because Populate() returns the document and not the outcome.
    std::optional<JsonParseError> error;
    // The iterative reader keeps its own stack on the heap instead of recursing per level.
    auto generate = [&](rapidjson::Document& target) {
        DepthLimitedHandler handler(target);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        const rapidjson::ParseResult result =
            reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        if (!result.IsError())
            return true;
        // A stop by the handler reaches the reader as a general termination error, so the flag is
        // asked first to name the real cause.
        const std::string what =
            handler.tooDeep() ? "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                              : std::string(rapidjson::GetParseError_En(result.Code()));
        error = JsonParseError{textPositionOf(text, result.Offset()), what};
        return false;
    };
    // Populate() takes over the built tree only when the generator returns true.
    document.Populate(generate);
    if (error)
        document.SetNull();
    return error;
}

}  // namespace eng
