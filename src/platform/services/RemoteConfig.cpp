/*
 * Fetches a JSON document of whole numbers from a file or loopback URL and serves its values over
 * the game's defaults. A fetch reads the settings on the calling thread, runs FetchRemoteDocument
 * on a worker and posts the result back, where it waits in fetched_. Only ActivateAsync moves it
 * to active_, which GetLong consults before defaults_. So the working order is defaults, fetch,
 * wait for its callback, activate, read.
 */
#include "platform/services/RemoteConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/services/EventLog.h"
#include "platform/services/FetchTransport.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
constexpr size_t kMaxDocument = 1 << 20;

// Parsing is told not to throw; malformed text yields a discarded value, which fails the object
// test below. Entries that are not whole numbers are skipped without an error, so success does not
// mean that every key was taken.
bool ParseDocument(const std::string& text, std::map<std::string, int64_t>& out, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && j.contains("parameters") && j["parameters"].is_object()) j = j["parameters"];
  if (!j.is_object()) {
    error = "the remote configuration is not a JSON object";
    return false;
  }
  // A float counts only if it has no fraction: 3.0 is stored as 3, while 3.5 is skipped.
  for (auto& [k, v] : j.items()) {
    if (v.is_number_integer()) out[k] = v.get<int64_t>();
    else if (v.is_number_float() && v.get<double>() == double(int64_t(v.get<double>()))) out[k] = int64_t(v.get<double>());
    else if (v.is_string()) {
      // The console delivers every value as text; whole numbers read as numbers.
      try {
        // The count of characters used rejects trailing text: "12" gives 12, but "12px" uses 2 of
        // 4 characters and is skipped. Text with no leading number, or one out of range, makes
        // stoll throw and is skipped as well.
        size_t used = 0;
        int64_t n = std::stoll(v.get<std::string>(), &used);
        if (used == v.get<std::string>().size()) out[k] = n;
      } catch (...) {
      }
    }
  }
  return true;
}

std::string HostOf(const std::string& url) {
  size_t s = url.find("://");
  if (s == std::string::npos) return "";
  std::string rest = url.substr(s + 3);
  size_t end = rest.find_first_of("/?#");
  std::string auth = rest.substr(0, end);
  if (auth.find('@') != std::string::npos) return "";  // no credentials in the URL
  // An IPv6 host contains colons itself, so it is cut at its bracket: "[::1]:80" gives "[::1]".
  if (!auth.empty() && auth[0] == '[') {
    size_t close = auth.find(']');
    return close == std::string::npos ? "" : auth.substr(0, close + 1);
  }
  return auth.substr(0, auth.find(':'));
}
}  // namespace

bool IsLoopbackUrl(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  std::string host = HostOf(url);
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad.
  unsigned a, b, c, d;
  char extra;
  if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4)
    return a == 127 && b < 256 && c < 256 && d < 256;
  return false;
}

bool FetchRemoteDocument(const std::string& source, double timeoutSeconds, std::map<std::string, int64_t>& out,
                         std::string& error) {
  if (source.empty()) {
    error = "no remote configuration source set (services setting remoteConfig.source)";
    return false;
  }
  std::string body;
  if (source.find("://") == std::string::npos) {
    std::ifstream in(source);
    if (!in) {
      error = "cannot read remote configuration file " + source;
      return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    body = ss.str();
  } else {
    // Tested before HttpGet, so a refused URL causes no request.
    if (!IsLoopbackUrl(source)) {
      error = "remote configuration URL refused: only http(s) on the loopback address is allowed";
      return false;
    }
    long status = 0;
    if (!HttpGet(source, timeoutSeconds, kMaxDocument, body, status, error)) return false;
    // Anything but 200 stops here, which keeps the body of an error page away from ParseDocument.
    if (status != 200) {
      error = "remote configuration fetch answered HTTP " + std::to_string(status);
      return false;
    }
  }
  return ParseDocument(body, out, error);
}

namespace {
// The worker touches only its own copies and results; the member fields change in calls from the
// game and in callbacks posted to the main thread, so they need no lock.
class LocalRemoteConfig : public RemoteConfig {
 public:
  void SetDefaultsAsync(const std::map<std::string, int64_t>& defaults, std::function<void()> done) override {
    defaults_ = defaults;
    EventLog::Append("remoteconfig", "$set_defaults", nlohmann::json(defaults).dump());
    // The defaults are already in force at this point; only the callback is put off, so that it
    // does not run inside the caller.
    After(0, [done] {
      if (done) done();
    });
  }

  // The expiry time is only logged: each call fetches anew.
  void FetchAsync(int cacheExpirySeconds, std::function<void(bool, const std::string&)> done) override {
    std::string source = ServicesConfig::String("remoteConfig.source");
    double timeout = ServicesConfig::Number("remoteConfig.timeoutSeconds", 3);
    EventLog::Append("remoteconfig", "$fetch",
                     nlohmann::json{{"cache_expiry", cacheExpirySeconds}, {"source", source}}.dump());
    status_ = FetchStatus::Pending;
    auto token = alive_;
    // PostToMain does not create the host, and without one no frame would pump the answer out of
    // the queue.
    EnsureHost();
    RunBlocking([this, token, source, timeout, done] {
      auto values = std::make_shared<std::map<std::string, int64_t>>();
      auto error = std::make_shared<std::string>();
      bool ok = FetchRemoteDocument(source, timeout, *values, *error);
      PostToMain([this, w = std::weak_ptr<bool>(token), ok, values, error, done] {
        if (w.expired()) return;
        // A failure changes only the status. Values fetched earlier and not yet activated stay
        // ready for ActivateAsync.
        status_ = ok ? FetchStatus::Success : FetchStatus::Failure;
        if (ok) {
          fetched_ = *values;
          hasFetched_ = true;
          fetchTime_ = Clock::NowUtc().ToString();
        } else {
          Log::Warning(*error);
        }
        if (done) done(ok, *error);
      });
    });
  }

  // Replaces the active set as a whole, so a key absent from the new document falls back to its
  // default. "changed" compares with the previous active set, not with the defaults: a first
  // document {"a":1} counts as a change even if the default of a is 1. Without a new fetch the
  // answer is false.
  void ActivateAsync(std::function<void(bool)> done) override {
    bool changed = false;
    if (hasFetched_) {
      changed = active_ != fetched_;
      active_ = fetched_;
      hasFetched_ = false;
      EventLog::Append("remoteconfig", "$activate", nlohmann::json(active_).dump());
    }
    After(0, [done, changed] {
      if (done) done(changed);
    });
  }

  // A key found in neither map reads as 0, just like a key whose value is 0.
  int64_t GetLong(const std::string& key) const override {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0;
  }
  FetchStatus LastFetchStatus() const override { return status_; }
  std::string LastFetchTime() const override { return fetchTime_; }
  std::map<std::string, int64_t> Current() const override {
    std::map<std::string, int64_t> m = defaults_;
    for (auto& [k, v] : active_) m[k] = v;
    return m;
  }

 private:
  std::map<std::string, int64_t> defaults_, fetched_, active_;
  bool hasFetched_ = false;
  // Reads as Failure until the first fetch begins.
  FetchStatus status_ = FetchStatus::Failure;
  std::string fetchTime_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<RemoteConfig>& Slot() {
  static std::unique_ptr<RemoteConfig> rc;
  return rc;
}
}  // namespace

// Creates the local one on demand, also after Install was given null. Install and ResetLocal
// destroy the previous object, so a reference kept from an earlier Get must not be used after
// them.
RemoteConfig& RemoteConfig::Get() {
  if (!Slot()) Slot() = std::make_unique<LocalRemoteConfig>();
  return *Slot();
}
void RemoteConfig::Install(std::unique_ptr<RemoteConfig> rc) { Slot() = std::move(rc); }
void RemoteConfig::ResetLocal() { Slot() = std::make_unique<LocalRemoteConfig>(); }

}  // namespace engine::services
