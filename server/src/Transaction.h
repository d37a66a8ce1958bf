#pragma once

#include "Store.h"

#include <exception>
#include <utility>

namespace server {

// One request's transaction on a store: it begins when made and rolls back when it goes out of scope
// unless committed. Any call of the store inside it that fails marks it failed (Store::state()), and a
// failed transaction's commit refuses and drops it whole, so a read cut short can never be answered as
// success. Lives on the one thread that made it.
class Transaction {
public:
    enum class Kind {
        WRITE, // queues for the store's writers
        READ,  // only reads: may run beside writers on a snapshot (a write in it fails)
    };

    explicit Transaction(Store& store, Kind kind = Kind::WRITE) : _store(store) {
        if (kind == Kind::READ)
            _store.beginRead();
        else
            _store.begin();
    }
    ~Transaction() {
        if (_open) _store.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    TransactionState state() const { return Store::state(); }
    bool failed() const { return state() != TransactionState::OK; }

    // True once what it wrote is durable; false when anything in it failed or the commit itself did: then
    // nothing of it is kept.
    bool commit() {
        if (!_open) return false;
        _open = false;
        if (failed()) {
            _store.rollback();
            return false;
        }
        if (_store.commit()) return true;
        Store::markFailed(TransactionState::FAILED);
        return false;
    }
    void rollback() {
        if (!_open) return;
        _open = false;
        _store.rollback();
    }

private:
    Store& _store;
    bool _open = true;
};

// How a piece of work in a transaction ended.
enum class Ran {
    COMMITTED, // the work wanted its changes kept, and they are
    REFUSED,   // the work refused (returned false) with nothing failed: rolled back
    FAILED,    // the store failed (also after the retries of a conflict): rolled back
};

// Runs `work(transaction)` in a transaction of `kind`, which commits when it returns true and nothing in it
// failed, and rolls back otherwise. A transaction that lost a conflict with another process's (a
// serialisation failure, a deadlock, a unique key taken at the same moment) is run again from the start,
// at most kMaxAttempts times in all: the work must begin from scratch on each call. An exception out of the
// work (memory, say) counts as a store failure.
inline constexpr int kMaxTransactionAttempts = 5;

template <class Work> Ran runTransaction(Store& store, Transaction::Kind kind, Work&& work) {
    for (int attempt = 1;; ++attempt) {
        TransactionState state = TransactionState::FAILED;
        bool wanted = false;
        {
            Transaction t(store, kind);
            try {
                wanted = work(t);
            } catch (const std::exception&) {
                Store::markFailed(TransactionState::FAILED);
            }
            if (!t.failed() && !wanted) {
                t.rollback();
                return Ran::REFUSED;
            }
            if (!t.failed() && t.commit()) return Ran::COMMITTED;
            state = t.state();
            t.rollback();
        }
        if (state != TransactionState::CONFLICT || attempt >= kMaxTransactionAttempts) return Ran::FAILED;
    }
}

} // namespace server
