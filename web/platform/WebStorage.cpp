/*
 * Carries strings between C++ and the page's localStorage. The EM_JS functions make the browser
 * calls and turn a thrown exception into 0; the functions in namespace web turn that into false or
 * nullopt. Text returned from JavaScript sits in malloc'd memory, which the C++ side copies and
 * then frees. Nothing is cached here, so each call sees the storage as it stands.
 */
#include "web/platform/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

// clang-format off
EM_JS(int, orb_ls_available, (), {
  try {
    if (typeof localStorage === 'undefined' || localStorage === null) return 0;
    // Tries a real write, since storage can be present and still refuse one.
    const probe = 'orblink/.probe';
    localStorage.setItem(probe, '1');
    localStorage.removeItem(probe);
    return 1;
  } catch (e) { return 0; }
});

// Gives 0 both for a missing item and for a failed read. An empty value is still a valid pointer,
// to a lone terminator.
EM_JS(char*, orb_ls_get, (const char* key), {
  let v;
  try { v = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
  if (v === null) return 0;
  const n = lengthBytesUTF8(v) + 1, mem = _malloc(n);
  stringToUTF8(v, mem, n);
  return mem;
});

// Every item under the prefix as a JSON object, in memory the caller frees; 0 on failure.
EM_JS(char*, orb_ls_dump, (const char* prefix), {
  const p = UTF8ToString(prefix);
  const out = {};
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = localStorage.getItem(k);
    }
  } catch (e) { return 0; }
  const text = JSON.stringify(out);
  const n = lengthBytesUTF8(text) + 1, mem = _malloc(n);
  stringToUTF8(text, mem, n);
  return mem;
});

// UTF8ToString stops at the first NUL, so keys and values must hold none.
EM_JS(int, orb_ls_set, (const char* key, const char* value), {
  try { localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
  catch (e) { return 0; }
});

EM_JS(int, orb_ls_remove, (const char* key), {
  try { localStorage.removeItem(UTF8ToString(key)); return 1; } catch (e) { return 0; }
});

EM_JS(int, orb_ls_remove_prefixed, (const char* prefix), {
  const p = UTF8ToString(prefix);
  try {
    // Removing an item can reorder the indexes, so the keys are gathered before the first removal.
    const doomed = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i);
      if (k !== null && k.startsWith(p)) doomed.push(k);
    }
    for (const k of doomed) localStorage.removeItem(k);
    return 1;
  } catch (e) { return 0; }
});
// clang-format on

namespace web {

bool StorageAvailable() { return orb_ls_available() != 0; }

std::optional<std::string> StorageGet(const std::string& key) {
  char* v = orb_ls_get(key.c_str());
  if (!v) return std::nullopt;
  std::string out(v);
  std::free(v);
  return out;
}

bool StorageSet(const std::string& key, const std::string& value) {
  return orb_ls_set(key.c_str(), value.c_str()) != 0;
}

bool StorageRemove(const std::string& key) { return orb_ls_remove(key.c_str()) != 0; }

std::optional<std::map<std::string, std::string>> StorageItems(const std::string& prefix) {
  char* dump = orb_ls_dump(prefix.c_str());
  if (!dump) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(dump, nullptr, false);
  // The parsed JSON owns its strings, so the dump can go now.
  std::free(dump);
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  for (auto& [k, v] : j.items())
    if (v.is_string()) out[k] = v.get<std::string>();
  return out;
}

bool StorageRemoveAll(const std::string& prefix) { return orb_ls_remove_prefixed(prefix.c_str()) != 0; }

std::string RecordPrefix(const std::string& dataDirectory, const std::string& kind) {
  const std::string scheme = "localStorage:orblink";
  // Matches only at the start. "localStorage:orblink@events-test/" with "events" gives
  // "orblink.events@events-test/"; the dot keeps records outside the preferences' own "orblink/"
  // and "orblink@" prefixes.
  if (dataDirectory.rfind(scheme, 0) != 0) return "";
  return "orblink." + kind + dataDirectory.substr(scheme.size());
}

}  // namespace web
