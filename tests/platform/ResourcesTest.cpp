// Content is read only from inside the assets folder: resource paths and links alike.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

// Points Resources at a throwaway assets folder for each fixture test, with a private folder
// beside it that no resource path may reach. The sink gathers error messages in errors_, so a test
// can check a refusal together with its report, or that nothing was reported. Root and sink are
// set through static calls and outlive the fixture, so TearDown has to undo both. The last test
// needs no fixture: it walks the source assets themselves.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can fail: TearDown runs even when the assertion below ends SetUp
    // early, and it restores this root.
    shipped_ = Resources::Root();
    std::string tmpl = (fs::temp_directory_path() / "orblink-resources-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so tmpl holds the real path
    // only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    tmp_ = tmpl;
    root_ = tmp_ / "assets";
    fs::create_directories(root_ / "TextAsset");
    fs::create_directories(tmp_ / "private");
    Write(root_ / "TextAsset" / "level1.json", "inside");
    Write(tmp_ / "private" / "secret.json", "the player's file");
    Resources::SetRoot(root_.string());
    engine::Log::SetSink([this](engine::LogLevel l, const std::string& m) {
      if (l == engine::LogLevel::Error) errors_ += m + "\n";
    });
  }
  void TearDown() override {
    // The sink captured this fixture, so it must be gone before the fixture is destroyed.
    engine::Log::SetSink(nullptr);
    Resources::SetRoot(shipped_);
    // remove_all deletes a symlink itself and not what it points to, so linked shipped assets
    // survive the cleanup.
    fs::remove_all(tmp_);
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  std::string shipped_, errors_;
  fs::path tmp_, root_;
};

TEST_F(ResourcesTest, LinksLeadingOutOfTheAssetsFolderAreRefused) {
  fs::create_symlink(tmp_ / "private" / "secret.json", root_ / "TextAsset" / "out.json");
  fs::create_directory_symlink(tmp_ / "private", root_ / "Linked");
  fs::create_symlink(root_ / "TextAsset" / "level1.json", root_ / "TextAsset" / "alias.json");

  EXPECT_EQ(Resources::LoadText("TextAsset/level1").value_or("?"), "inside");
  EXPECT_EQ(Resources::LoadText("TextAsset/alias").value_or("?"), "inside") << "a link within is fine";
  EXPECT_FALSE(Resources::LoadText("TextAsset/out").has_value());
  EXPECT_FALSE(Resources::LoadText("Linked/secret").has_value());
  EXPECT_NE(errors_.find("leads out of the assets folder"), std::string::npos) << errors_;
  EXPECT_EQ(Resources::ListFolder("TextAsset"),
            (std::vector<std::string>{"TextAsset/alias", "TextAsset/level1"}));
  EXPECT_TRUE(Resources::ListFolder("Linked").empty());
  // The file does exist at that place, so an empty result here means the path was refused, not
  // that nothing was found.
  EXPECT_FALSE(Resources::LoadText("../private/secret").has_value());
}

// A test's or a mod's folder may borrow the game's own content through links.
TEST_F(ResourcesTest, LinksIntoTheShippedAssetsAreContent) {
  ASSERT_TRUE(fs::is_directory(fs::path(shipped_) / "TextAsset"));
  // The target is made absolute because a relative one would be resolved from the link's own
  // folder.
  fs::create_directory_symlink(fs::absolute(fs::path(shipped_) / "TextAsset"), root_ / "Shipped");
  EXPECT_TRUE(Resources::LoadText("Shipped/level1").has_value()) << errors_;
  EXPECT_TRUE(errors_.empty()) << errors_;
}

// Kept content is kept per assets folder, and only what was found: a file that shows up later
// is still found, and another folder's files are never served for this one.
TEST_F(ResourcesTest, KeptContentFollowsTheFolderInUse) {
  fs::path other = tmp_ / "other";
  fs::create_directories(other / "TextAsset");
  Write(other / "TextAsset" / "level1.json", "other");
  Resources::KeepContent(true);
  EXPECT_EQ(Resources::LoadText("TextAsset/level1").value_or("?"), "inside");
  EXPECT_EQ(Resources::ListFolder("TextAsset"), (std::vector<std::string>{"TextAsset/level1"}));
  EXPECT_FALSE(Resources::LoadText("TextAsset/level2").has_value());

  Resources::SetRoot(other.string());
  EXPECT_EQ(Resources::LoadText("TextAsset/level1").value_or("?"), "other");
  EXPECT_EQ(Resources::FindFile("TextAsset/level1", {".json"}), (other / "TextAsset" / "level1.json").string());

  Resources::SetRoot(root_.string());
  Write(root_ / "TextAsset" / "level2.json", "later");
  EXPECT_EQ(Resources::LoadText("TextAsset/level2").value_or("?"), "later");
  // The listing taken earlier held only level1; with keeping off, the folder's present content
  // must show.
  Resources::KeepContent(false);
  EXPECT_EQ(Resources::ListFolder("TextAsset"),
            (std::vector<std::string>{"TextAsset/level1", "TextAsset/level2"}));
}

TEST(ShippedAssets, HoldNoLinks) {
  std::string links;
  for (const auto& e : fs::recursive_directory_iterator(ORBLINK_SOURCE_ASSETS))
    if (e.is_symlink()) links += e.path().string() + "\n";
  EXPECT_TRUE(links.empty()) << links;
}

}  // namespace
