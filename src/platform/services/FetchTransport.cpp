#include "platform/services/FetchTransport.h"

#include <curl/curl.h>

#include <string>
#include <thread>

#include "platform/LazyLibrary.h"

namespace engine::services {

namespace {
// libcurl is opened on the first fetch, not linked: with the TLS, LDAP, SSH and Kerberos
// libraries it brings, linking it cost every start several megabytes of memory and the
// loader's time, and most runs never fetch anything.
struct Curl {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) init = nullptr;
  decltype(&curl_easy_setopt) setopt = nullptr;
  decltype(&curl_easy_perform) perform = nullptr;
  decltype(&curl_easy_getinfo) getinfo = nullptr;
  decltype(&curl_easy_cleanup) cleanup = nullptr;
  decltype(&curl_easy_strerror) strerror = nullptr;
  std::string missing;  // why it cannot be used; empty when it can
};

const Curl& LoadCurl() {
  static const Curl curl = [] {
    Curl c;
    // The gnutls build of libcurl keeps the same interface under another name.
    LazyLibrary lib{{"libcurl.so.4", "libcurl-gnutls.so.4"}, "libcurl"};
    lib.Bind(c.globalInit, "curl_global_init");
    lib.Bind(c.init, "curl_easy_init");
    lib.Bind(c.setopt, "curl_easy_setopt");
    lib.Bind(c.perform, "curl_easy_perform");
    lib.Bind(c.getinfo, "curl_easy_getinfo");
    lib.Bind(c.cleanup, "curl_easy_cleanup");
    lib.Bind(c.strerror, "curl_easy_strerror");
    c.missing = lib.missing();
    // Not thread-safe, hence here, where the first caller makes the table once.
    if (c.missing.empty() && c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.missing = "libcurl could not start";
    return c;
  }();
  return curl;
}

struct Sink {
  std::string* body;
  size_t maxBytes;
};

size_t Collect(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  if (s->body->size() + size * n > s->maxBytes) return 0;  // too large: abort the transfer
  s->body->append(data, size * n);
  return size * n;
}
}  // namespace

bool HttpGet(const std::string& url, double timeoutSeconds, size_t maxBytes, std::string& body, long& status,
             std::string& error) {
  const Curl& lib = LoadCurl();
  if (!lib.missing.empty()) {
    error = "remote configuration fetch failed: " + lib.missing;
    return false;
  }
  CURL* curl = lib.init();
  if (!curl) {
    error = "libcurl could not start";
    return false;
  }
  Sink sink{&body, maxBytes};
  lib.setopt(curl, CURLOPT_URL, url.c_str());
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.setopt(curl, CURLOPT_NOPROXY, "*");
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutSeconds * 1000));
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  lib.setopt(curl, CURLOPT_WRITEDATA, &sink);
  CURLcode rc = lib.perform(curl);
  status = 0;
  lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.cleanup(curl);
  if (rc != CURLE_OK) {
    error = std::string("remote configuration fetch failed: ") + lib.strerror(rc);
    return false;
  }
  return true;
}

void RunBlocking(std::function<void()> job) { std::thread(std::move(job)).detach(); }

}  // namespace engine::services
