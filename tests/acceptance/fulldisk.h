// A full disk for the acceptance checks. Where a small file system can be
// mounted, a tmpfs of its own at a folder of the run (SmallDisk), filled
// to its last byte by a file (fillDisk). Where none can be mounted, the
// acceptance program's own pwrite, pwrite64, pwritev and write (exported
// by it, so that the store library, SQLite and Qt bind them as they would
// the C library's; a program that exports only some keeps its other
// libraries' calls on the C library) refuse, with ENOSPC, every write that
// would grow a file of one folder while that folder is set, as a full disk
// does; writes inside a file's extent and every other call pass to the C
// library. Only the acceptance program has them; the program itself calls
// the system. FolderOnSmallDisk picks whichever of the two the machine
// allows.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace acc {

// Sets the folder whose files are on the "full disk" ("" makes room again).
void setFullDiskFolder(const std::string& folder);
// True when the store library's writes reach these stand-ins (they are
// exported and bound).
bool fullDiskStandInsBound();
// How many writes the stand-ins refused since the folder was last set (a
// writer that stops at its first refused write makes few, one that runs on
// meets the full disk again at every page or record).
long refusedWriteCount();

// A tmpfs of the given size mounted at a folder of the run (made when
// missing) while it lives. KZM_ACCEPTANCE_NO_MOUNT set: not tried, as on a
// machine without the right to mount.
class SmallDisk {
public:
    SmallDisk(const QString& at, size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Why none was mounted ("" when one was).
    const std::string& why() const { return why_; }

private:
    std::string at_;
    bool mounted_ = false;
    std::string why_;
};

// Writes a file at path until the disk refuses a byte more; its size (-1
// when the file cannot be made).
long long fillDisk(const QString& path);

// A folder on a small disk of its own (8 MB: room for a printout or a small
// outside database), made full (fill) and given room again (makeRoom): on
// a tmpfs by a filling file "filler" in it, else by the stand-ins. The
// stand-ins are released at the end.
class FolderOnSmallDisk {
public:
    explicit FolderOnSmallDisk(const QString& folder);
    ~FolderOnSmallDisk();
    FolderOnSmallDisk(const FolderOnSmallDisk&) = delete;
    FolderOnSmallDisk& operator=(const FolderOnSmallDisk&) = delete;
    // False when the disk could not be made full (no stand-ins bound).
    bool fill();
    bool makeRoom();

private:
    QString folder_;
    SmallDisk disk_;
};

}  // namespace acc
