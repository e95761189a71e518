#include "ui/ConfigFileWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// The folder of APath, or the nearest one above it that exists; empty when none does.
QString NearestExistingFolder(const QString& APath) {
    QString folder = QFileInfo(APath).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace

TConfigFileWatcher::TConfigFileWatcher(const QString& APath, QObject* AParent)
    : QObject(AParent), FPath(QDir::cleanPath(QFileInfo(APath).absoluteFilePath())),
      FWatcher(new QFileSystemWatcher(this)), FSettle(new QTimer(this)) {
    FSettle->setSingleShot(true);
    FSettle->setInterval(CSettleMilliseconds);
    connect(FSettle, &QTimer::timeout, this, &TConfigFileWatcher::Changed);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TConfigFileWatcher::Noticed);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TConfigFileWatcher::Noticed);
    Rewatch();
}

void TConfigFileWatcher::CheckAgainLater() {
    FSettle->start();
}

void TConfigFileWatcher::Noticed() {
    // A file replaced by rename is a new file that the old watch does not cover; a folder
    // created on the way is a new place to watch.
    Rewatch();
    // Not restarted by later events: a folder that never falls quiet still gets its checks.
    if (!FSettle->isActive())
        FSettle->start();
}

void TConfigFileWatcher::Rewatch() {
    const QStringList files = FWatcher->files();
    if (!files.isEmpty())
        FWatcher->removePaths(files);
    if (QFileInfo(FPath).isFile())
        FWatcher->addPath(FPath);

    const QString folder = NearestExistingFolder(FPath);
    const QStringList folders = FWatcher->directories();
    if (folders == QStringList{folder})
        return;
    if (!folders.isEmpty())
        FWatcher->removePaths(folders);
    if (!folder.isEmpty())
        FWatcher->addPath(folder);
}
