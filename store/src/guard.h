// Keeps C++ exceptions from crossing the library's C interface: every export
// runs its body through guarded(), which turns an escaping exception into the
// export's failure result (the out parameters the body set so far stay); a
// write or sync that did not reach the disk is also counted (failure.h).
// (The in-memory layout and cache are forgotten after a failure by
// ResetOnThrow and the lock holders of pair.h, while the lock is still held.)
#pragma once

#include <exception>
#include <new>
#include <string>

#include "errors.h"
#include "failure.h"
#include "message.h"

namespace strovane {

template <typename Body>
void guarded(const char* exportName, Body&& body) noexcept {
    try {
        body();
    } catch (const std::bad_alloc&) {
        flMsgBox(std::string(exportName) + ": out of memory", "Protection system", 0x10);
    } catch (const StoreDamaged& e) {
        flMsgBox(std::string(exportName) + ": the database file is damaged: " + e.what(),
                 "Protection system", 0x10);
    } catch (const StoreReadOnly& e) {
        flNoteFailure(e.error());
    } catch (const StoreWriteError& e) {
        flNoteFailure(e.error());
        flMsgBox(std::string(exportName) + ": " + e.what(), "Protection system", 0x10);
    } catch (const StoreIoError& e) {
        flMsgBox(std::string(exportName) + ": " + e.what(), "Protection system", 0x10);
    } catch (const std::exception& e) {
        flMsgBox(std::string(exportName) + ": " + e.what(), "Protection system", 0x10);
    } catch (...) {
        flMsgBox(std::string(exportName) + ": unexpected failure", "Protection system", 0x10);
    }
}

}  // namespace strovane
