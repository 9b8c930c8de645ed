// The per-user folders that outlast one version of the program: the data
// folder whose name holds no build number (what a user keeps there, such as
// the local mail folders, is found again after an update), and the data
// folders of this and earlier versions, where such things used to be kept.
// Start-up registers the real ones; without them (tests) the lasting folder
// is the user data folder and there are no earlier ones.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct KeptFolderHooks {
    // The folder kept across versions, ending in "/", made when missing ("":
    // it cannot be made). Default: suUserDataFolder().
    std::function<QString()> lasting;
    // The per-user data folders of this and earlier versions of the
    // program, each ending in "/", the newest first. Default: none.
    std::function<QStringList()> earlier;
};
KeptFolderHooks& keptFolderHooks();
void keptFolderHooksReset();

// Through the hooks above.
QString suLastingDataFolder();
QStringList suEarlierDataFolders();
