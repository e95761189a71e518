// What the window shows about saving on every system: no notice where the user may save, the
// notice line in the strip beside the buttons, and the program's own icon. Who may not save is
// told in SaveAccessPosixTest and SaveAccessWindowsTest.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTest>

class SaveAccessTest : public QObject {
    Q_OBJECT

private slots:
    void writableFolderShowsNoNotice();
    void windowIconIsTheApplicationsPicture();
};

void SaveAccessTest::writableFolderShowsNoNotice() {
    ConfigFolder folder;
    folder.WriteConfig(FixtureBytes(QStringLiteral("svcConfig-full.json")));
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    QVERIFY(!window.Child<QLabel>(QStringLiteral("lbNotice")).isVisible());
    // The notice is one place for any one-line message, and shares the strip with the buttons.
    window.Window().ShowNotice(QStringLiteral("The file changed on disk."));
    const QLabel& notice = window.Child<QLabel>(QStringLiteral("lbNotice"));
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), QStringLiteral("The file changed on disk."));
    QVERIFY(notice.geometry().right() < window.Child<QWidget>(QStringLiteral("RzPanel3")).x());
    QCOMPARE(window.Window().size(), QSize(787, 426));
    window.Window().ShowNotice({});
    QVERIFY(!notice.isVisible());
}

void SaveAccessTest::windowIconIsTheApplicationsPicture() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    const QIcon icon = window.Window().windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    // The pictures are read when drawn: a size of its own, or the next larger one scaled down.
    for (const int size : {32, 40, 256}) {
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(picture.size(), QSize(size, size));
        QVERIFY(picture.pixelColor(size / 2, size / 2).alpha() > 0);
    }
    QVERIFY(!icon.pixmap(QSize(32, 32), QIcon::Disabled).isNull());
}

KORVEX_QTEST_MAIN(SaveAccessTest)
#include "SaveAccessTest.moc"
