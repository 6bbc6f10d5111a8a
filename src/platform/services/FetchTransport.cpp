#include "platform/services/FetchTransport.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace engine::services {

namespace {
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
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "libcurl could not start";
    return false;
  }
  Sink sink{&body, maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  CURLcode rc = curl_easy_perform(curl);
  status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    error = std::string("remote configuration fetch failed: ") + curl_easy_strerror(rc);
    return false;
  }
  return true;
}

void RunBlocking(std::function<void()> job) { std::thread(std::move(job)).detach(); }

}  // namespace engine::services
