// A cache bounded by the bytes its entries are counted as: keeping a new entry forgets the
// least recently used ones beyond the budget. For the engine's own caches (archive
// members, decoded pictures); not locked, so its owner guards it where threads share it.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class KZLeastRecentlyUsed {
 public:
  explicit KZLeastRecentlyUsed(size_t budget) : budget_(budget) {}
  KZLeastRecentlyUsed(const KZLeastRecentlyUsed&) = delete;
  KZLeastRecentlyUsed& operator=(const KZLeastRecentlyUsed&) = delete;

  // The value kept for `key`, now the most recently used; null when none is kept.
  Value* Find(const Key& key) {
    ++lookups_;
    const auto kept = by_key_.find(key);
    if (kept == by_key_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, kept->second);
    return &kept->second->value;
  }

  // Keeps `value` for `key`, counted as `bytes`, as the most recently used, then forgets
  // the least recently used beyond the budget. Keeps nothing (false) when `key` is kept
  // already or `bytes` alone exceed the budget; out of memory, it keeps nothing and
  // throws std::bad_alloc.
  bool Keep(Key key, Value value, size_t bytes) {
    if (bytes > budget_ || by_key_.count(key) != 0) return false;
    entries_.push_front(Entry{key, std::move(value), bytes});
    try {
      by_key_.emplace(std::move(key), entries_.begin());
    } catch (...) {
      entries_.pop_front();
      throw;
    }
    bytes_ += bytes;
    while (bytes_ > budget_) Forget(std::prev(entries_.end()));
    return true;
  }

  // Forgets every entry, giving their memory back.
  void Clear() {
    Index().swap(by_key_);
    Entries().swap(entries_);
    bytes_ = 0;
  }

  size_t Bytes() const { return bytes_; }
  size_t Count() const { return entries_.size(); }
  // How many times Find was called (for tests).
  size_t Lookups() const { return lookups_; }

 private:
  struct Entry {
    Key key;
    Value value;
    size_t bytes;
  };
  using Entries = std::list<Entry>;  // the most recently used first
  using Index = std::unordered_map<Key, typename Entries::iterator, Hash, Equal>;

  void Forget(typename Entries::iterator entry) {
    bytes_ -= entry->bytes;
    by_key_.erase(entry->key);
    entries_.erase(entry);
  }

  size_t budget_;
  size_t bytes_ = 0;
  size_t lookups_ = 0;
  Entries entries_;
  Index by_key_;
};
