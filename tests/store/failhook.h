// A file hook for the failing-write tests: the k-th change (a write or a
// cut) of any file fails with the library's I/O error, as a full disk would.
#pragma once

#include <cstddef>
#include <cstdint>

#include "errors.h"
#include "file.h"

namespace storetest {

class FailKth : public strovane::FileHook {
public:
    explicit FailKth(long k) : k_(k) {}
    void beforeWrite(strovane::StoreFile&, uint64_t, size_t) override { tick(); }
    void beforeTruncate(strovane::StoreFile&, uint64_t) override { tick(); }
    long count = 0;  // changes seen so far

private:
    void tick() {
        if (++count == k_) throw strovane::StoreIoError("injected failure");
    }
    long k_;
};

}  // namespace storetest
