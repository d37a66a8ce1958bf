/*
 * Ties reference counts to vector slots: an object stored twice holds two references, and each
 * removal gives back one. Copying retains every element again, while moving and swapping pass the
 * references along unchanged. Elements must not be null, since adding and removing call straight
 * into them.
 */
#pragma once

#include "engine/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// A vector that holds one reference on each element (T derives from Ref). Copies retain again.
template <class T> class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : _items(other._items) { retainAll(); }
    // Clearing the source keeps its destructor from releasing references that now belong here.
    RefVector(RefVector&& other) noexcept : _items(std::move(other._items)) { other._items.clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            // The new elements are retained in the copy before the old ones are released, so
            // objects present in both vectors survive the assignment.
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            _items.swap(other._items);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void swap(RefVector& other) noexcept { _items.swap(other._items); }

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void reserve(size_t n) { _items.reserve(n); }

    T* at(size_t i) const { return _items.at(i); }
    // Unchecked, unlike at(), which throws std::out_of_range; front() and back() likewise need a
    // vector that is not empty.
    T* operator[](size_t i) const { return _items[i]; }
    T* front() const { return _items.front(); }
    T* back() const { return _items.back(); }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

    bool contains(const T* object) const { return std::find(_items.begin(), _items.end(), object) != _items.end(); }
    // Position of the first occurrence, or -1.
    long getIndex(const T* object) const {
        auto it = std::find(_items.begin(), _items.end(), object);
        return it == _items.end() ? -1 : static_cast<long>(it - _items.begin());
    }

    void pushBack(T* object) {
        object->retain();
        _items.push_back(object);
    }
    void insert(size_t index, T* object) {
        object->retain();
        // An index past the end appends: 9 in a vector of 3 becomes 3.
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, _items.size())), object);
    }
    void replace(size_t index, T* object) {
        // Retaining first lets an object replace itself, even when this slot holds its last
        // reference. The index must be in range.
        object->retain();
        _items[index]->release();
        _items[index] = object;
    }
    void popBack() {
        // The slot goes before the reference does, so the vector never shows an object under
        // destruction. Needs at least one element.
        T* last = _items.back();
        _items.pop_back();
        last->release();
    }
    // Removes the first occurrence (or every one) of the object.
    void eraseObject(T* object, bool removeAll = false) {
        // The iterator advances only when nothing was erased, because erase() already returns the
        // next position. With removeAll, taking A from [A, B, A] leaves [B] and releases A twice.
        for (auto it = _items.begin(); it != _items.end();) {
            if (*it == object) {
                it = _items.erase(it);
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    void erase(size_t index) {
        T* object = _items[index];
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        // Emptied before the releases, so a destructor that touches this vector cannot invalidate
        // the loop.
        std::vector<T*> old;
        old.swap(_items);
        for (T* object : old) object->release();
    }

    // For stable reordering by the owner (the node tree sorts its children in place).
    std::vector<T*>& raw() { return _items; }
    const std::vector<T*>& raw() const { return _items; }

private:
    void retainAll() {
        for (T* object : _items) object->retain();
    }
    // Reordering through raw() leaves the counts right, but code that adds or drops elements there
    // must retain or release them itself.
    std::vector<T*> _items;
};

} // namespace engine
