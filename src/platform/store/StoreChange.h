#pragma once
// One change of a write of several keys (SettingsStore::Write): a key set to an integer, a float
// or a text, or deleted. The store applies a list of them in one transaction, all or none:
//
//   store.Write({StoreChange::Int("Roulette_Credits", 9990),
//                StoreChange::String("Roulette_Statistics", "[17,0,32]"),
//                StoreChange::Delete("Roulette_PendingBet")});
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

class StoreChange {
public:
    static StoreChange Int(std::string key, int64_t value) { return {std::move(key), value}; }
    static StoreChange Float(std::string key, float value) { return {std::move(key), value}; }
    static StoreChange String(std::string key, std::string value) {
        return {std::move(key), std::move(value)};
    }
    static StoreChange Delete(std::string key) { return {std::move(key), std::monostate{}}; }

    // What becomes of the key: deleted (monostate), or the value it takes with its kind.
    using Value = std::variant<std::monostate, int64_t, float, std::string>;

    const std::string& Key() const { return mKey; }
    const Value& NewValue() const { return mValue; }
    bool IsDelete() const { return std::holds_alternative<std::monostate>(mValue); }

private:
    StoreChange(std::string key, Value value) : mKey(std::move(key)), mValue(std::move(value)) {}

    std::string mKey;
    Value mValue;
};
