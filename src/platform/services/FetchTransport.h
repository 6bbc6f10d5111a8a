#pragma once
// How the remote-configuration stand-in reaches its source, kept apart so that a build without
// libcurl or threads (the browser's) supplies its own: an HTTP GET, and a way to run a blocking
// job off the main thread.
#include <functional>
#include <string>

namespace engine::services {

// GETs `url` (already checked to be loopback http(s)), at most `maxBytes` of body, within
// `timeoutSeconds`. False with `error` when the transfer fails; `status` is the HTTP status.
bool HttpGet(const std::string& url, double timeoutSeconds, size_t maxBytes, std::string& body, long& status,
             std::string& error);

// Runs `job` where it may block (a worker thread on the desktop); it answers the main thread
// through ServiceHost's PostToMain.
void RunBlocking(std::function<void()> job);

}  // namespace engine::services
