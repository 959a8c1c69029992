#pragma once
// One value of the JSON reader's tree: none (null), a boolean, a number, a string, a list or a
// map. Strings are UTF-8. Copies are deep; the reader never builds a tree deeper than its limit,
// so copying and destroying one never runs out of stack.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wuz {

class JsonValue;
using JsonList = std::vector<JsonValue>;
// Keys have no meaning in their order; a map keeps the last value of a repeated key.
using JsonMap = std::map<std::string, JsonValue>;

class JsonValue {
public:
    using Data = std::variant<std::monostate, bool, double, std::string, JsonList, JsonMap>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : mData(value) {}
    JsonValue(double value) : mData(value) {}
    JsonValue(int value) : mData(static_cast<double>(value)) {}
    JsonValue(std::string value) : mData(std::move(value)) {}
    JsonValue(const char* value) : mData(std::string(value)) {}
    JsonValue(JsonList value) : mData(std::move(value)) {}
    JsonValue(JsonMap value) : mData(std::move(value)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(mData); }
    // The value as its kind, or none when it is of another kind.
    const bool* Bool() const { return std::get_if<bool>(&mData); }
    const double* Number() const { return std::get_if<double>(&mData); }
    const std::string* String() const { return std::get_if<std::string>(&mData); }
    const JsonList* List() const { return std::get_if<JsonList>(&mData); }
    const JsonMap* Map() const { return std::get_if<JsonMap>(&mData); }
    JsonList* List() { return std::get_if<JsonList>(&mData); }
    JsonMap* Map() { return std::get_if<JsonMap>(&mData); }

    const Data& Get() const { return mData; }
    bool operator==(const JsonValue& other) const { return mData == other.mData; }

private:
    Data mData;
};

}  // namespace wuz
