#include "ui/ApplicationIcon.h"

#include <QDirIterator>

QIcon ApplicationIcon() {
    // One picture per size (":/icons/<size>/<name>.png"), so that every size is drawn for it
    // rather than scaled from one.
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/application"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}
