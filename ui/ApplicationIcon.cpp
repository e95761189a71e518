#include "ui/ApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIconEngine>
#include <QMap>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <memory>

namespace {

// An icon of one picture file per size that reads a file only when its size is first drawn.
// QIcon::addFile decodes every file at once, the largest taking most of the time, and a window
// whose platform takes no window icon (offscreen, Wayland) would pay for that at start-up for
// nothing.
class TPictureFilesIconEngine final : public QIconEngine {
public:
    void AddPicture(int ASize, const QString& AFile) { FFiles.insert(ASize, AFile); }

    QPixmap pixmap(const QSize& ASize, QIcon::Mode AMode, QIcon::State /*AState*/) override {
        const int size = Best(qMin(ASize.width(), ASize.height()));
        if (size == 0)
            return {};
        QPixmap picture = Picture(size);
        if (picture.width() > ASize.width() || picture.height() > ASize.height())
            picture = picture.scaled(ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (AMode == QIcon::Normal || AMode == QIcon::Active)
            return picture;
        // Disabled and selected as every icon shows them.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(AMode, picture, &option);
    }

    QSize actualSize(const QSize& ASize, QIcon::Mode /*AMode*/, QIcon::State /*AState*/) override {
        const int size =
            qMin(Best(qMin(ASize.width(), ASize.height())), qMin(ASize.width(), ASize.height()));
        return {size, size};
    }

    void paint(QPainter* APainter, const QRect& ARect, QIcon::Mode AMode,
               QIcon::State AState) override {
        const qreal scale = APainter->device()->devicePixelRatio();
        QPixmap picture = pixmap(ARect.size() * scale, AMode, AState);
        picture.setDevicePixelRatio(scale);
        const QSize shown = picture.size() / scale;
        APainter->drawPixmap(
            QRect(ARect.center() - QPoint(shown.width(), shown.height()) / 2, shown), picture);
    }

    QList<QSize> availableSizes(QIcon::Mode /*AMode*/, QIcon::State /*AState*/) override {
        QList<QSize> sizes;
        for (const int size : FFiles.keys())
            sizes.append(QSize(size, size));
        return sizes;
    }

    bool isNull() override { return FFiles.isEmpty(); }
    QIconEngine* clone() const override { return new TPictureFilesIconEngine(*this); }

private:
    // The smallest size at least ASize, else the largest; 0 when there is none.
    int Best(int ASize) const {
        if (FFiles.isEmpty())
            return 0;
        const auto atLeast = FFiles.lowerBound(ASize);
        return atLeast != FFiles.end() ? atLeast.key() : FFiles.lastKey();
    }

    const QPixmap& Picture(int ASize) {
        auto read = FRead.find(ASize);
        if (read == FRead.end())
            read = FRead.insert(ASize, QPixmap(FFiles.value(ASize)));
        return *read;
    }

    QMap<int, QString> FFiles;
    QMap<int, QPixmap> FRead;
};

} // namespace

QIcon ApplicationIcon() {
    // One picture per size (":/icons/application/<size>/<name>.png"), so that every size is
    // drawn for it rather than scaled from one.
    auto engine = std::make_unique<TPictureFilesIconEngine>();
    QDirIterator pictures(QStringLiteral(":/icons/application"), QDir::Files,
                          QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QFileInfo picture(pictures.next());
        bool isSize = false;
        const int size = picture.dir().dirName().toInt(&isSize);
        if (isSize && size > 0)
            engine->AddPicture(size, picture.filePath());
    }
    return QIcon(engine.release()); // the icon owns its engine
}
