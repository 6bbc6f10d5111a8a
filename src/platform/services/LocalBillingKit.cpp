#include <sqlite3.h>

#include <filesystem>
#include <set>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/BillingKit.h"
#include "platform/services/NextOutcome.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServicesConfig.h"

namespace engine::services {

namespace {
StorePresenter* storePresenter = nullptr;

// The test store's own record of what was bought, like the store account of a device.
class PurchaseStore {
 public:
  ~PurchaseStore() { Close(); }
  void Add(const BillingTransaction& t, bool consumable) {
    if (!Open()) return;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO purchases(transaction_id, product_id, time, consumable) VALUES(?,?,?,?)", -1,
                       &st, nullptr);
    std::string time = Clock::NowUtc().ToString();
    sqlite3_bind_text(st, 1, t.transactionId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, t.productId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, consumable ? 1 : 0);
    if (sqlite3_step(st) != SQLITE_DONE) Log::Error(std::string("test store: cannot record a purchase: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
  }
  // Non-consumable purchases, oldest first.
  std::vector<BillingTransaction> Owned() {
    std::vector<BillingTransaction> out;
    if (!Open()) return out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT transaction_id, product_id FROM purchases WHERE consumable = 0 ORDER BY rowid", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      BillingTransaction t;
      t.transactionId = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      t.productId = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      t.state = TransactionState::Restored;
      out.push_back(t);
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  bool Open() {
    std::string dir = PlayerPrefs::DataDirectory();
    if (db_ && dir == dir_) return true;
    Close();
    dir_ = dir;
    std::string path = dir.empty() ? ":memory:" : (std::filesystem::path(dir) / "store.sqlite").string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS purchases(transaction_id TEXT PRIMARY KEY, product_id TEXT NOT NULL,"
                     " time TEXT NOT NULL, consumable INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      Log::Error("test store: cannot open " + path);
      Close();
      return false;
    }
    return true;
  }
  void Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
  sqlite3* db_ = nullptr;
  std::string dir_ = "\x01";
};

class LocalBillingKit : public BillingKit {
 public:
  bool IsAvailable() override { return ServicesConfig::Bool("billing.available", true); }

  void InitializeStore() override {
    After(float(ServicesConfig::Number("billing.initDelay", 0.3)), [this, w = std::weak_ptr<bool>(alive_)] {
      if (w.expired()) return;
      products_.clear();
      std::vector<std::string> invalid;
      std::set<std::string> unknown;
      for (auto& v : ServicesConfig::Value("billing.invalidProducts")) if (v.is_string()) unknown.insert(v.get<std::string>());
      for (auto& p : ServicesConfig::Value("billing.products")) {
        if (!p.is_object() || !p.value("id", nlohmann::json()).is_string()) continue;
        std::string id = p["id"];
        if (unknown.count(id)) {
          invalid.push_back(id);
          continue;
        }
        BillingProduct b;
        b.Id = b.PlatformId = id;
        b.LocalizedTitle = p.value("title", id);
        b.LocalizedDescription = p.value("description", "");
        b.Price = p.value("price", "0.99");
        b.PriceCurrencyCode = p.value("currency", "USD");
        b.LocalizedPrice = p.value("localizedPrice", "$" + b.Price);
        b.consumable = p.value("consumable", true);
        products_.push_back(b);
      }
      std::string error = ServicesConfig::String("billing.initError");
      if (events_.storeInitialized) events_.storeInitialized(error.empty() ? products_ : std::vector<BillingProduct>{}, invalid, error);
    });
  }

  void Subscribe(Events e) override { events_ = std::move(e); }
  void Unsubscribe() override { events_ = Events{}; }
  bool CanMakePayments() override { return IsAvailable(); }

  bool BuyProduct(const std::string& productId, int quantity, const std::string&) override {
    const BillingProduct* p = Find(productId);
    if (!p || quantity < 1 || busy_) return false;
    busy_ = true;
    BillingProduct product = *p;
    auto finish = [this, w = std::weak_ptr<bool>(alive_), product](const std::string& answer) {
      if (w.expired()) return;
      busy_ = false;
      BillingTransaction t;
      t.productId = product.Id;
      t.transactionId = "test-" + NewGuid();
      if (answer == "confirm" && !product.consumable && Owns(product.Id)) {
        t.state = TransactionState::Failed;
        t.error = "Item already owned";
      } else if (answer == "confirm") {
        t.state = TransactionState::Purchased;
        store_.Add(t, product.consumable);
      } else {
        t.state = TransactionState::Failed;
        t.error = answer == "cancel" ? "User cancelled" : "Payment declined (test store)";
      }
      if (events_.transactionsUpdated) events_.transactionsUpdated({t});
    };
    std::string answer = NextOutcome::TakeStore();
    if (storePresenter) {
      storePresenter->AskConfirm(product, answer, finish);
    } else {
      After(0, [finish, answer] { finish(answer == "player" ? "confirm" : answer); });
    }
    return true;
  }

  void RestorePurchases(const std::string&) override {
    std::vector<BillingTransaction> owned = store_.Owned();
    After(0, [this, w = std::weak_ptr<bool>(alive_), owned] {
      if (w.expired()) return;
      std::string error = ServicesConfig::String("billing.restoreError");
      if (events_.restoreCompleted) events_.restoreCompleted(error.empty() ? owned : std::vector<BillingTransaction>{}, error);
    });
  }

  bool IsProductPurchased(const std::string& productId) override { return Owns(productId); }

 private:
  const BillingProduct* Find(const std::string& id) const {
    for (auto& p : products_)
      if (p.Id == id) return &p;
    return nullptr;
  }
  bool Owns(const std::string& id) {
    for (auto& t : store_.Owned())
      if (t.productId == id) return true;
    return false;
  }

  Events events_;
  std::vector<BillingProduct> products_;
  PurchaseStore store_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<BillingKit>& Slot() {
  static std::unique_ptr<BillingKit> k;
  return k;
}
}  // namespace

BillingKit& BillingKit::Get() {
  if (!Slot()) Slot() = std::make_unique<LocalBillingKit>();
  return *Slot();
}
void BillingKit::Install(std::unique_ptr<BillingKit> kit) { Slot() = std::move(kit); }
void BillingKit::ResetLocal() { Slot() = std::make_unique<LocalBillingKit>(); }
void SetStorePresenter(StorePresenter* p) { storePresenter = p; }

}  // namespace engine::services
