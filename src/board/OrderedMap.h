#pragma once
// A map that walks its entries in insertion order. The board's object-to-record table is
// walked by the dimming, the cross marks and the swap booster; walking it in the order the
// balls were made keeps a seeded game the same on every run (pointer order would not be).
#include <cstddef>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
 public:
  using value_type = std::pair<const K, V>;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& o) { for (const auto& e : o) emplace(e.first, e.second); }
  OrderedMap& operator=(const OrderedMap& o) {
    if (this != &o) { clear(); for (const auto& e : o) emplace(e.first, e.second); }
    return *this;
  }
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); index_.clear(); }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  bool contains(const K& k) const { return index_.count(k) != 0; }
  size_t count(const K& k) const { return index_.count(k); }

  iterator find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? items_.end() : it->second;
  }
  const_iterator find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? items_.cend() : const_iterator(it->second);
  }

  V& at(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) throw std::out_of_range("OrderedMap::at: no such key");
    return it->second->second;
  }
  const V& at(const K& k) const {
    auto it = index_.find(k);
    if (it == index_.end()) throw std::out_of_range("OrderedMap::at: no such key");
    return it->second->second;
  }

  // Inserts a default value at the end when the key is new.
  V& operator[](const K& k) {
    auto it = index_.find(k);
    if (it != index_.end()) return it->second->second;
    return emplace(k, V{}).first->second;
  }

  // Refused (second == false, the existing entry returned) when the key is already there.
  std::pair<iterator, bool> emplace(const K& k, V v) {
    auto it = index_.find(k);
    if (it != index_.end()) return {it->second, false};
    items_.emplace_back(k, std::move(v));
    auto last = std::prev(items_.end());
    index_.emplace(k, last);
    return {last, true};
  }
  std::pair<iterator, bool> insert(const value_type& e) { return emplace(e.first, e.second); }

  size_t erase(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return 0;
    items_.erase(it->second);
    index_.erase(it);
    return 1;
  }
  iterator erase(iterator pos) {
    index_.erase(pos->first);
    return items_.erase(pos);
  }

 private:
  std::list<value_type> items_;
  std::unordered_map<K, iterator, Hash> index_;
};
