#pragma once

// Tells the main window when the configuration file may have changed on disk. Watches the file
// and its folder: a save by another program usually writes a new file and renames it over the
// old one, which a watch on the old file alone would miss. While the folder does not exist yet,
// the nearest folder above it that does is watched, so that a file created later is seen too.
// A burst of events (a write, a rename, a backup beside it) is reported once, shortly after it
// began; whether the file really differs from what the window holds is the receiver's question.

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

class TConfigFileWatcher : public QObject {
    Q_OBJECT

public:
    // How long after the first event of a burst Changed is emitted.
    static constexpr int CSettleMilliseconds = 250;

    TConfigFileWatcher(const QString& APath, QObject* AParent);

    // Emits Changed again after the settling time: the receiver could not act on the change yet.
    void CheckAgainLater();

signals:
    void Changed();

private:
    // Watches the file when it exists, and the deepest existing folder on its way.
    void Rewatch();
    void Noticed();

    const QString FPath;
    QFileSystemWatcher* FWatcher; // a child
    QTimer* FSettle;              // a child
};
