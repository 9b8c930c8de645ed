// The run's instance lock: a copy started while another holds the lock
// knows it (and then leaves its temporary folder on disk when it closes);
// once the holder has gone a new run holds it. The user's runtime folder is
// a temporary one, so that copies of the program running on this machine do
// not change the answers.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include "mainwin/closing.h"
#include "startup/instancelock.h"

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        suReleaseInstanceLock();
    }
    void TearDown() override {
        suReleaseInstanceLock();
        qputenv("XDG_RUNTIME_DIR", saved_);
    }

    QTemporaryDir runtime_;
    QByteArray saved_;
};

TEST_F(InstanceLockTest, TheFirstCopyHoldsTheLockAndALaterOneKnowsIt) {
    EXPECT_TRUE(suInstanceLockPath().startsWith(runtime_.path()));
    EXPECT_FALSE(suTakeInstanceLock());
    EXPECT_FALSE(OtherCopyRunning);
    // The answer stays for the run.
    EXPECT_FALSE(suTakeInstanceLock());
    // Another holder: here a lock of this process taken first.
    suReleaseInstanceLock();
    QLockFile other(suInstanceLockPath());
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_TRUE(suTakeInstanceLock());
    EXPECT_TRUE(OtherCopyRunning);
    // Once the other copy ended, a new run holds the lock itself.
    other.unlock();
    suReleaseInstanceLock();
    EXPECT_FALSE(suTakeInstanceLock());
}

}  // namespace
