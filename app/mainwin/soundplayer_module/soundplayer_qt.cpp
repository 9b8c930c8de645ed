// The sound player on Qt Multimedia, the sound module's content (see
// mainwin/soundplayer_qt.h).
#include "mainwin/soundplayer_qt.h"

#include "actions/soundplayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// How long opening waits for the file to be read (opening is synchronous
// for the action, as the media commands were).
constexpr int kOpenWaitMs = 3000;

class QtSoundPlayer final : public SoundPlayer {
public:
    bool open(const QString& file, const std::string& options) override {
        (void)options;
        close();
        player_ = std::make_unique<QMediaPlayer>();
        output_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(output_.get());
        player_->setSource(QUrl::fromLocalFile(file));
        if (!waitForMedia()) {
            close();
            return false;
        }
        return true;
    }
    void play(const std::string& options) override {
        if (!player_) return;
        player_->setLoops(options.find("repeat") != std::string::npos ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        player_->play();
    }
    void stop() override {
        if (player_) player_->stop();
    }
    void close() override {
        player_.reset();
        output_.reset();
    }
    void apply(const SoundCommand& command) override {
        if (!player_) return;
        switch (command.kind) {
        case SoundCommand::Kind::Pause: player_->pause(); break;
        case SoundCommand::Kind::Resume: player_->play(); break;
        case SoundCommand::Kind::Stop: player_->stop(); break;
        case SoundCommand::Kind::SeekToStart: player_->setPosition(0); break;
        case SoundCommand::Kind::Volume: output_->setVolume(static_cast<float>(command.volume) / 1000.0f); break;
        }
    }

private:
    // Waits until the file is read (true) or found unplayable (false); a
    // file still loading after the wait counts as playable.
    bool waitForMedia() {
        auto settled = [this] {
            const auto s = player_->mediaStatus();
            return player_->error() != QMediaPlayer::NoError || s == QMediaPlayer::InvalidMedia ||
                   s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia;
        };
        if (!settled()) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&] {
                if (settled()) loop.quit();
            });
            QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
            timeout.start(kOpenWaitMs);
            loop.exec();
        }
        return player_->error() == QMediaPlayer::NoError && player_->mediaStatus() != QMediaPlayer::InvalidMedia;
    }

    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> output_;
};

}  // namespace

SoundPlayer* kzmSoundPlayer() {
    static QtSoundPlayer player;
    static const bool hooked = [] {
        // The media objects must go before the application object does.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { player.close(); });
        return true;
    }();
    (void)hooked;
    return &player;
}
