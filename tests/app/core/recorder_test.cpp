// The answer recorder: recording only while switched on, replay by kind, and
// a replay that gets out of step stops with a warning naming both kinds.
#include <gtest/gtest.h>

#include "core/recorder.h"
#include "fake_services.h"

namespace {

class Recorder : public ::testing::Test {
protected:
    // The recorder and the replay answer are globals shared by all tests, so both are reset here.
    // A flag left on would change what the next test records or replays.
    void SetUp() override { UpdateRecorder = {}; ReplayAnswer.clear(); }
    void TearDown() override { UpdateRecorder = {}; }
};

TEST_F(Recorder, RecordsOnlyWhileRecording) {
    ieUpdateRecord("msgbox", "Sure?", "6");
    EXPECT_TRUE(UpdateRecorder.steps.empty());
    UpdateRecorder.recording = true;
    ieUpdateRecord("msgbox", "Sure?", "6");
    ieUpdateRecord("list", "Pick", "ffff3");
    ASSERT_EQ(UpdateRecorder.steps.size(), 2u);
    EXPECT_EQ(UpdateRecorder.steps[1].kind, "list");
    EXPECT_EQ(UpdateRecorder.steps[1].caption, "Pick");
    EXPECT_EQ(UpdateRecorder.steps[1].value, "ffff3");
}

TEST_F(Recorder, ReplayHandsOverAnswersInOrder) {
    EXPECT_FALSE(ieUpdateReplay("msgbox"));  // not replaying
    // Only the steps and the flag are set; the position is still 0 from SetUp, so the replay
    // starts at the first step.
    UpdateRecorder.steps = {{"msgbox", "a", "6"}, {"tval", "b", "1"}};
    UpdateRecorder.replaying = true;
    ASSERT_TRUE(ieUpdateReplay("msgbox"));
    // Read before the next call, which puts its own answer in the same global.
    EXPECT_EQ(ReplayAnswer, "6");
    ASSERT_TRUE(ieUpdateReplay("tval"));
    EXPECT_EQ(ReplayAnswer, "1");
    // The position is the index of the next step. At 2 it equals the number of steps, so one more
    // replay would run past the end.
    EXPECT_EQ(UpdateRecorder.position, 2);
}

TEST_F(Recorder, OutOfStepStopsReplayingAndWarns) {
    kzmtest::FakeMessageBox box;
    // The recorded kind comes first in the warning, then the kind that was asked for.
    box.expect("\"root\" where a dialog of the kind \"msgbox\"", vbOK);
    UpdateRecorder.steps = {{"root", "Folder", "sele3"}};
    UpdateRecorder.replaying = true;
    EXPECT_FALSE(ieUpdateReplay("msgbox"));
    EXPECT_FALSE(UpdateRecorder.replaying);
    // A step that does not fit is not used up: the position stays on it.
    EXPECT_EQ(UpdateRecorder.position, 0);
    box.verifyAllConsumed();
}

TEST_F(Recorder, ReplayBeyondTheLastStepStops) {
    kzmtest::FakeMessageBox box;
    box.expect("(none)", vbOK);
    // The list of steps is empty, so position 0 is already past the end, and "(none)" stands where
    // the recorded kind would be named.
    UpdateRecorder.replaying = true;
    EXPECT_FALSE(ieUpdateReplay("list"));
    EXPECT_FALSE(UpdateRecorder.replaying);
}

}  // namespace
