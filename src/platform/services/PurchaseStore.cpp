/*
 * Records test purchases in an SQLite table and reads the non-consumable ones back as restored
 * transactions. The public class only forwards to Impl, which owns the connection. Both operations
 * go through Open first, which connects on first use and again when the preferences' directory has
 * changed. If that fails, a purchase is dropped and the owned list comes back empty, with only a
 * log entry to tell.
 */
#include "platform/services/PurchaseStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace engine::services {

struct PurchaseStore::Impl {
  ~Impl() { Close(); }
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
    // The transaction id is the primary key, so adding the same id twice fails here: the error is
    // logged and the first row stays.
    if (sqlite3_step(st) != SQLITE_DONE) Log::Error(std::string("test store: cannot record a purchase: ") + sqlite3_errmsg(db_));
    // sqlite3_close refuses a connection that still has unfinalised statements, so each one must
    // end here before Close can work.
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

  // Keeps the connection while the directory is the same. After a failure db_ is null, so the next
  // call tries again.
  bool Open() {
    std::string dir = PlayerPrefs::DataDirectory();
    if (db_ && dir == dir_) return true;
    Close();
    dir_ = dir;
    // A memory database lasts only as long as its connection, so its purchases are gone once Close
    // runs.
    std::string path = dir.empty() ? ":memory:" : (std::filesystem::path(dir) / "store.sqlite").string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS purchases(transaction_id TEXT PRIMARY KEY, product_id TEXT NOT NULL,"
                     " time TEXT NOT NULL, consumable INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      Log::Error("test store: cannot open " + path);
      // sqlite3_open usually hands back a handle even when it fails, and that handle must be
      // closed too.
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

PurchaseStore::PurchaseStore() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PurchaseStore::~PurchaseStore() = default;
void PurchaseStore::Add(const BillingTransaction& t, bool consumable) { impl_->Add(t, consumable); }
std::vector<BillingTransaction> PurchaseStore::Owned() { return impl_->Owned(); }

}  // namespace engine::services
