/*
 * Ties reference counts to map entries, so that storing a value retains it and dropping the entry
 * releases it. Copies take references of their own, while moves hand over the existing ones
 * without touching a count. Where a release could destroy an object, the map is brought to its new
 * state first, so a destructor that looks at the map finds no dying value in it.
 */
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

// A map that holds one reference on each value (V derives from Ref). Putting a value under a key that is
// already present releases the old value. Container is std::unordered_map (RefMap) or std::map
// (RefOrderedMap, iterated in key order).
template <class Container> class BasicRefMap {
public:
    using key_type = typename Container::key_type;
    using pointer_type = typename Container::mapped_type;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;

    BasicRefMap() = default;
    BasicRefMap(const BasicRefMap& other) : _items(other._items) {
        for (auto& entry : _items) entry.second->retain();
    }
    BasicRefMap& operator=(const BasicRefMap& other) {
        if (this != &other) {
            // The copy retains the new values before the old ones go; after the swap its
            // destructor releases the old set.
            BasicRefMap copy(other);
            _items.swap(copy._items);
        }
        return *this;
    }
    // A moved-from map is only promised to be valid, so it is cleared explicitly; leftover entries
    // would be released a second time by its destructor.
    BasicRefMap(BasicRefMap&& other) noexcept : _items(std::move(other._items)) { other._items.clear(); }
    BasicRefMap& operator=(BasicRefMap&& other) noexcept {
        if (this != &other) {
            clear();
            _items.swap(other._items);
        }
        return *this;
    }
    ~BasicRefMap() { clear(); }

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

    // The value under the key, or null.
    pointer_type at(const key_type& key) const {
        auto it = _items.find(key);
        return it == _items.end() ? nullptr : it->second;
    }
    bool contains(const key_type& key) const { return _items.find(key) != _items.end(); }
    size_t count(const key_type& key) const { return _items.count(key); }
    iterator find(const key_type& key) { return _items.find(key); }
    const_iterator find(const key_type& key) const { return _items.find(key); }

    // The value must not be null. It is retained before the old one is released, so storing the
    // same object under its key again is harmless: a count of 1 goes to 2 and back to 1.
    void insert(const key_type& key, pointer_type value) {
        value->retain();
        auto it = _items.find(key);
        if (it != _items.end()) {
            pointer_type old = it->second;
            it->second = value;
            old->release();
        } else {
            _items.emplace(key, value);
        }
    }
    // Removes the entry and releases its value; returns whether there was one.
    bool erase(const key_type& key) {
        auto it = _items.find(key);
        if (it == _items.end()) return false;
        pointer_type old = it->second;
        _items.erase(it);
        old->release();
        return true;
    }
    void clear() {
        // The entries move to a local container first, so destructors run by the releases cannot
        // disturb the loop by changing _items.
        Container old;
        old.swap(_items);
        for (auto& entry : old) entry.second->release();
    }

    // A snapshot, so the caller can insert or erase while walking the keys.
    std::vector<key_type> keys() const {
        std::vector<key_type> out;
        out.reserve(_items.size());
        for (auto& entry : _items) out.push_back(entry.first);
        return out;
    }

    // Assigning to an entry's value through an iterator bypasses the counting; replace values with
    // insert().
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    Container _items;
};

template <class K, class V> using RefMap = BasicRefMap<std::unordered_map<K, V*>>;
template <class K, class V> using RefOrderedMap = BasicRefMap<std::map<K, V*>>;

} // namespace engine
