// Remote configuration in the browser: a page cannot reach the player's loopback, and the wasm
// build has no libcurl or threads. A file source (inside the site's bundle) still works; an
// HTTP source is refused with a reason, so the fetch fails and the defaults stay in force.
#include "platform/services/FetchTransport.h"

namespace engine::services {

bool HttpGet(const std::string& url, double, size_t, std::string&, long& status, std::string& error) {
  status = 0;
  error = "remote configuration over HTTP is not fetched in the browser build (" + url + "); defaults stay";
  return false;
}

// The only blocking job is a file read from the bundle in memory: done at once.
void RunBlocking(std::function<void()> job) { job(); }

}  // namespace engine::services
