// The program's sound player: the sound module (Qt Multimedia) is opened by
// the first sound, never by the start, from the build's output folder; a
// missing module opens no sound and says why once.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actions/soundplayer.h"
#include "fake_services.h"
#include "mainwin/soundplayer_loader.h"
#include "mainwin/soundplayer_qt.h"
#include "mainwin/sysacts.h"

namespace {

// Whether a library whose file name contains name is loaded in this process.
bool loaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

// A tenth of a second of silence: 8 kHz, mono, 16-bit PCM.
QByteArray silentWav() {
    const std::uint32_t samples = 800, dataSize = samples * 2;
    QByteArray w;
    auto put = [&w](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) w.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    w.append("RIFF");
    put(36 + dataSize, 4);
    w.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);      // PCM
    put(1, 2);      // mono
    put(8000, 4);   // samples a second
    put(16000, 4);  // bytes a second
    put(2, 2);      // bytes a sample
    put(16, 2);     // bits a sample
    w.append("data");
    put(dataSize, 4);
    w.append(QByteArray(dataSize, '\0'));
    return w;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path;
}

TEST(SoundModule, MissingModuleOpensNoSoundAndSaysWhyOnce) {
    QTemporaryDir dir;
    const QString wav = writeFile(dir, "a.wav", silentWav());
    kzmtest::FakeDbLog dbLog;
    auto player = mwLoadingSoundPlayer({dir.filePath("nowhere/libkzm_sound.so").toStdString()});
    EXPECT_FALSE(player->open(wav, ""));
    EXPECT_FALSE(player->open(wav, "repeat"));
    // The calls on an open sound do nothing without one.
    player->play("");
    player->apply({SoundCommand::Kind::Volume, 500});
    player->stop();
    player->close();
    ASSERT_EQ(dbLog.lines().size(), 1u);
    EXPECT_EQ(dbLog.lines()[0].category, "warning");
    EXPECT_NE(dbLog.lines()[0].text.find("nowhere/libkzm_sound.so"), std::string::npos) << dbLog.lines()[0].text;
    EXPECT_FALSE(loaded("libQt6Multimedia"));
}

TEST(SoundModule, LoadedByTheFirstSoundNotByTheStart) {
    // What the start does: the actions' player is the stand-in, and neither
    // the module nor Qt Multimedia is loaded.
    mwInstallSystemActions();
    SoundPlayer* player = soundPlayer();
    ASSERT_EQ(player, mwSoundPlayer());
    EXPECT_FALSE(loaded("libQt6Multimedia"));
    EXPECT_FALSE(loaded(kSoundModuleFileName));

    // The build puts the module beside the program (and this test).
    const std::vector<std::string> paths = mwSoundModulePaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(std::filesystem::path(paths[1]).filename(), kSoundModuleFileName);
    if (!std::filesystem::exists(paths[0])) GTEST_SKIP() << "built without Qt Multimedia: no " << paths[0];

    QTemporaryDir dir;
    kzmtest::FakeDbLog dbLog;
    EXPECT_FALSE(player->open(writeFile(dir, "text.wav", "not a sound at all"), ""));
    EXPECT_TRUE(loaded(paths[0])) << "the module is opened from beside the program";
    EXPECT_TRUE(loaded("libQt6Multimedia"));
    EXPECT_TRUE(dbLog.lines().empty());
    EXPECT_TRUE(player->open(writeFile(dir, "a.wav", silentWav()), ""));
    player->apply({SoundCommand::Kind::Volume, 0});
    player->play("");
    player->stop();
    player->close();
}

}  // namespace
