// The program's sound player, opening the sound module at the first sound.
#include "mainwin/soundplayer_loader.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "actions/soundplayer.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "mainwin/soundplayer_qt.h"
#include "persist/storelib.h"

namespace {

class LoadingSoundPlayer final : public SoundPlayer {
public:
    explicit LoadingSoundPlayer(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    bool open(const QString& file, const std::string& options) override {
        SoundPlayer* p = loaded();
        return p && p->open(file, options);
    }
    // The other calls act on an open sound, so only a loaded module has one.
    void play(const std::string& options) override {
        if (player_) player_->play(options);
    }
    void stop() override {
        if (player_) player_->stop();
    }
    void close() override {
        if (player_) player_->close();
    }
    void apply(const SoundCommand& command) override {
        if (player_) player_->apply(command);
    }

private:
    // The module's player, opening the module at the first call; nullptr
    // when it cannot be loaded (told once in the database log).
    SoundPlayer* loaded() {
        if (module_) return player_;
        module_.emplace(paths_);
        decltype(&::kzmSoundPlayer) make = nullptr;
        module_->bind(make, kSoundModuleEntry);
        if (module_->ok()) player_ = make();
        if (!player_)
            txtDbLog("Sounds cannot be played, the sound module did not load: " +
                         (module_->ok() ? std::string("it made no player") : module_->error()),
                     "warning", true);
        return player_;
    }

    std::vector<std::string> paths_;
    std::optional<DynLib> module_;
    SoundPlayer* player_ = nullptr;  // the module's own
};

}  // namespace

std::vector<std::string> mwSoundModulePaths() {
    std::vector<std::string> paths;
    for (const std::string& store : strovaneSearchPaths())
        paths.push_back(std::filesystem::path(store).replace_filename(kSoundModuleFileName).string());
    return paths;
}

std::unique_ptr<SoundPlayer> mwLoadingSoundPlayer(std::vector<std::string> paths) {
    return std::make_unique<LoadingSoundPlayer>(std::move(paths));
}

SoundPlayer* mwSoundPlayer() {
    static const std::unique_ptr<SoundPlayer> player = mwLoadingSoundPlayer(mwSoundModulePaths());
    return player.get();
}
