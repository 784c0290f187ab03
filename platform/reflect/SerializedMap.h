#pragma once
// An ordered map that scene data can fill: in a scene file it is an array of
// { "key": ..., "value": ... } objects, kept in that order.
#include <utility>
#include <vector>

namespace engine {

template <class K, class V> class SerializedMap {
public:
    using Entry = std::pair<K, V>;

    bool contains(const K& key) const { return find(key) != nullptr; }
    /// The value for `key`, or null when absent.
    const V* find(const K& key) const {
        for (const Entry& e : entries) if (e.first == key) return &e.second;
        return nullptr;
    }
    V* find(const K& key) {
        for (Entry& e : entries) if (e.first == key) return &e.second;
        return nullptr;
    }
    /// The value for `key`, added (default-made, at the end) when absent.
    V& operator[](const K& key) {
        if (V* v = find(key)) return *v;
        entries.emplace_back(key, V{});
        return entries.back().second;
    }
    bool erase(const K& key) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == key) { entries.erase(it); return true; }
        return false;
    }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    std::vector<Entry> entries;
};

} // namespace engine
