#pragma once
// Remote configuration as the game uses it: defaults, a fetch from the configured source, then
// activation, after which the fetched values are the current ones. The local stand-in fetches
// from the services setting remoteConfig.source: a JSON file path, or an http(s) URL on this
// machine's loopback (127.0.0.0/8, localhost, [::1]) through libcurl. The fetched document is a
// JSON object of key -> whole number (optionally under "parameters"). Fetching runs on a worker
// thread; every answer comes back on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine::services {

enum class FetchStatus { Success, Failure, Throttled, Pending };

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual void SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done) = 0;
  // `done(completed, error)`; then LastFetchStatus() tells more.
  virtual void FetchAsync(int cacheExpirySeconds, std::function<void(bool completed, const std::string& error)> done) = 0;
  virtual void ActivateAsync(std::function<void(bool changed)> done) = 0;
  virtual int64_t GetLong(const std::string& key) const = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
  virtual std::string LastFetchTime() const = 0;  // UTC "yyyy-MM-dd HH:mm:ss", "" before any fetch
  // The current (active) values with their defaults, for the developer overlay.
  virtual std::map<std::string, int64_t> Current() const = 0;

  static RemoteConfig& Get();
  static void Install(std::unique_ptr<RemoteConfig> rc);
  static void ResetLocal();
};

// Reads a remote-configuration document from `source` (file path or loopback URL), blocking.
// Public for the stand-in's worker and tests. False with `error` on any failure.
bool FetchRemoteDocument(const std::string& source, double timeoutSeconds, std::map<std::string, int64_t>& out,
                         std::string& error);
// True for an http(s) URL whose host is a loopback address.
bool IsLoopbackUrl(const std::string& url);

}  // namespace engine::services
