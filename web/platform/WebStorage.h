#pragma once
// The page's localStorage as the browser build's stores use it: synchronous, per origin,
// surviving a reload and a closed tab. Every call reports failure instead of throwing (a full
// store, a browser that blocks storage, node without one).
#include <map>
#include <optional>
#include <string>

namespace web {

bool StorageAvailable();
std::optional<std::string> StorageGet(const std::string& key);
bool StorageSet(const std::string& key, const std::string& value);
bool StorageRemove(const std::string& key);
// Every item whose key starts with `prefix`, keyed without it; nullopt when storage cannot be read.
std::optional<std::map<std::string, std::string>> StorageItems(const std::string& prefix);
bool StorageRemoveAll(const std::string& prefix);

// The item prefix for one kind of record ("events", "store") beside the preferences store whose
// DataDirectory() is `dataDirectory` ("localStorage:orblink/" -> "orblink.events/"), so each
// store's records keep apart as the files of one folder do; "" when the preferences are in memory.
std::string RecordPrefix(const std::string& dataDirectory, const std::string& kind);

}  // namespace web
