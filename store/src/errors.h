// Errors raised inside the library. They never cross the C interface: the
// exports catch them (guard.h), report them and return their failure result.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace strovane {

// A read, write, resize or sync of the database file failed. error is the
// system's error number when the system refused the call (ENOSPC, EDQUOT,
// EIO, ...), 0 when the failure had another cause.
class StoreIoError : public std::runtime_error {
public:
    explicit StoreIoError(const std::string& what, int error = 0) : std::runtime_error(what), error_(error) {}
    int error() const { return error_; }

private:
    int error_;
};

// A write, resize or sync that did not reach the disk (a full disk, a
// quota, a failing disk, a short write): the change it belonged to fails as
// a whole. Counted for the caller (failure.h).
class StoreWriteError : public StoreIoError {
public:
    using StoreIoError::StoreIoError;
};

// A change of a database opened for reading only (ffOpenReadOnly): refused
// before anything is written, counted as a failed change (EROFS) and not
// shown, since the program said at the opening that nothing is written.
class StoreReadOnly : public StoreWriteError {
public:
    explicit StoreReadOnly(const std::string& path)
        : StoreWriteError("the database " + path + " is open for reading only", EROFS) {}
};

// The file's structure contradicts itself (a count, size or chain that cannot
// be right). Nothing is written on the strength of damaged data.
class StoreDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace strovane
