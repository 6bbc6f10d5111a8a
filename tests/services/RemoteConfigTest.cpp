// Remote configuration: the start-up fetches, activates and applies the values to the ad
// pacing, from a file or from an HTTP server on the loopback; other sources are refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServicesFixture.h"

namespace servicestest {
namespace {

namespace fs = std::filesystem;
using engine::services::FetchRemoteDocument;
using engine::services::IsLoopbackUrl;

// Serves one HTTP answer to each of up to `count` connections on 127.0.0.1, then stops.
class OneShotHttp {
 public:
  // The socket is bound and listening before the thread starts, so Url() is valid and a client can
  // connect as soon as the constructor returns; an early connection waits in the backlog. The
  // thread gets its own copies of body and count.
  OneShotHttp(std::string body, int count = 1) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so test runs
    // side by side do not collide.
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, body, count] {
      for (int i = 0; i < count; ++i) {
        // On Linux the receive timeout also bounds accept, so the thread gives up after five
        // seconds if no client connects.
        timeval tv{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[2048];
        (void)!read(c, buf, sizeof buf);
        // The length is counted from the body in bytes, and the header announces the close because
        // each connection gets a single answer.
        std::string resp = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        (void)!write(c, resp.data(), resp.size());
        close(c);
      }
    });
  }
  ~OneShotHttp() {
    // Shutting down the listening socket wakes a thread still blocked in accept, which then
    // returns an error and ends the loop. The join has to follow, since destroying a joinable
    // std::thread terminates the program.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config.json"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

class RemoteTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "orblink-remote-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and dir_ is
    // copied only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    ServicesTest::TearDown();
    fs::remove_all(dir_);
  }
  // Runs the service start-up and waits (bounded) until the fetch has been applied or failed.
  Orvane::Ad::CAdMAX& Boot(const std::string& source) {
    // The source has to be in the settings before the component starts, because start-up is what
    // triggers the fetch.
    engine::services::ServicesConfig::Merge({{"remoteConfig", {{"source", source}}}});
    engine::GameObject::Create("OrvaneSDK")->AddComponent<Orvane::OrvaneSDK>();
    // Simulated frames pass almost instantly, so each one also sleeps 2 ms to give a real HTTP
    // exchange time. At 600 frames that is at least 1.2 s before the wait gives up, and a failure
    // status ends it only from i = 31 on.
    for (int i = 0; i < 600 && engine::services::RemoteConfig::Get().LastFetchTime().empty(); ++i) {
      Step();
      if (engine::services::RemoteConfig::Get().LastFetchStatus() == engine::services::FetchStatus::Failure &&
          i > 30)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A few more frames let the fetched values reach the ad object, which stays owned by the CAd
    // singleton until TearDown resets it.
    Step(3);
    return *Orvane::Ad::CAd::instance().ad;
  }
  std::string dir_;
};

TEST_F(RemoteTest, FetchedValuesFromAFileTakeEffectInThePacing) {
  std::string path = dir_ + "/remote.json";
  // The quoted "60" must arrive as the number 60, and the entry that is no number must not spoil
  // the others.
  std::ofstream(path) << R"({"Orvane_level_number": 3, "Orvane_timeout_between_ads": "60",
                          "Orvene_BACKAD_Level": 1, "unrelated": "text"})";
  auto& ad = Boot(path);
  EXPECT_EQ(ad.AD_Level, 3);
  EXPECT_EQ(ad.AD_Between, 60);
  EXPECT_EQ(ad.BACKAD_LEVEL, 1.0);
  EXPECT_EQ(ad.AD_Random, 1.0);  // not fetched: the default stays
  EXPECT_TRUE(Orvane::Analytics::CData::isOK);
}

TEST_F(RemoteTest, FetchedValuesFromALoopbackServerTakeEffect) {
  // Here the values sit under "parameters" instead of at the top level as in the file test, and
  // both forms must be accepted. The 0 differs from the default 1, so it proves the value was
  // applied.
  OneShotHttp server(R"({"parameters": {"Orvane_ads_Random": 0, "Orvane_level_number": 2}})");
  auto& ad = Boot(server.Url());
  EXPECT_EQ(ad.AD_Random, 0.0);
  EXPECT_EQ(ad.AD_Level, 2);
}

TEST_F(RemoteTest, AFailedFetchKeepsTheDefaults) {
  auto& ad = Boot(dir_ + "/missing.json");
  EXPECT_EQ(ad.AD_Level, 0);
  EXPECT_EQ(ad.AD_Between, 5);
  std::map<std::string, int64_t> out;
  std::string error;
  // This file exists but its JSON is cut off, so it covers a parse failure where the missing file
  // covers a failed open. The temporary stream closes at the end of the statement, so the text is
  // on disk before the fetch.
  std::ofstream(dir_ + "/bad.json") << "[1, 2";
  EXPECT_FALSE(FetchRemoteDocument(dir_ + "/bad.json", 1, out, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(RemoteTest, OnlyLoopbackUrlsAreFetched) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:8080/c.json", true}, {"https://localhost/c", true},
      {"http://[::1]:9/c", true},              {"http://127.1.2.3/c", true},
      {"http://10.0.0.1/c", false},            {"http://example.com/c", false},
      {"http://127.0.0.1.example.com/c", false}, {"http://user@127.0.0.1/c", false},
      {"ftp://127.0.0.1/c", false},            {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLoopbackUrl(c.url), c.ok) << c.url;
  std::map<std::string, int64_t> out;
  std::string error;
  // The fetch must apply the same rule itself and name the refusal in its error.
  EXPECT_FALSE(FetchRemoteDocument("http://192.0.2.1/c.json", 1, out, error));
  EXPECT_NE(error.find("refused"), std::string::npos);
}

TEST_F(ServicesTest, WithoutTheCloudPlatformNothingIsSentAndAdsStillWork) {
  engine::services::ServicesConfig::Merge({{"cloud", {{"available", false}}}});
  // The fixture sets this to true, so it is cleared here to show that start-up without the cloud
  // leaves it alone.
  Orvane::Analytics::CData::isOK = false;
  engine::GameObject::Create("OrvaneSDK")->AddComponent<Orvane::OrvaneSDK>();
  Orvane::ad::SDK::OrvaneNativeSdk().init();
  Run(1);
  EXPECT_FALSE(Orvane::Analytics::CData::isOK);
  RewardTally t;
  engine::services::NextOutcome::SetRewarded("success");
  t.Ask(*Orvane::Ad::CAd::instance().ad);
  // Three simulated seconds leave room for the one-second ad set in the fixture to play out and
  // answer.
  Run(3);
  EXPECT_EQ(t.success, 1);
  EXPECT_TRUE(Events().empty());
  // A second bootstrap starts nothing again.
  auto* before = Orvane::Ad::CAd::instance().ad.get();
  engine::GameObject::Create("OrvaneSDK")->AddComponent<Orvane::OrvaneSDK>();
  Step();
  EXPECT_EQ(Orvane::Ad::CAd::instance().ad.get(), before);
}

}  // namespace
}  // namespace servicestest
