#pragma once
// The catalogue of persisted keys: every key (or family of keys) the game stores, with the
// kind of its value and the values that make sense. Game code writes its own keys through
// PlayerPrefs as before; the catalogue is for values that come from outside the game (the
// command line's --pref), so a typed "Level=abc" or "HeartCount=-3" is refused before it
// reaches the store instead of breaking the level display later.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PersistedKey {
  enum class Kind {
    Int,
    Float,
    String,
    // The game stores values of more than one kind under these keys; a text is stored as a
    // whole number, a number or a string, whichever it reads as.
    Inferred,
  };
  // What a string value must look like.
  enum class Shape { Any, UnixSeconds, LocalDateTime, Json };

  std::string key;      // the key, or the start of each key of the family when `family`
  bool family = false;
  Kind kind = Kind::Int;
  double min = 0, max = 0;  // numbers: the allowed range, both ends included
  Shape shape = Shape::Any;
};

const std::vector<PersistedKey>& PersistedKeys();
// The catalogue entry of a key; nullptr for a key the game does not store.
const PersistedKey* FindPersistedKey(const std::string& key);

// A value read from text, ready for the store.
struct PersistedValue {
  PersistedKey::Kind kind = PersistedKey::Kind::Int;  // never Inferred
  int32_t i = 0;
  double f = 0;
  std::string s;
};

// Reads `text` as the value of `key` by the catalogue. On a mismatch returns nullopt and
// writes why to `error` ("Level takes a whole number from 1 to 2147483647").
// Keys the catalogue does not know are read as Inferred. Without `checkRange` only the kind
// and shape are checked: tests store out-of-range values on purpose to see the game cope.
std::optional<PersistedValue> ReadPersistedValue(const std::string& key, const std::string& text,
                                                 std::string& error, bool checkRange = true);
// Writes a value read by ReadPersistedValue to the preferences store.
void StorePersistedValue(const std::string& key, const PersistedValue& v);
