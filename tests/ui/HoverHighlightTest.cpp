// The controls of the main window highlight under the mouse, as the program draws them: under
// the program's own application object and the style and palette it sets up, with nothing
// replaced for the test. Each control's pixels with the mouse away are compared with its pixels
// with the mouse on it.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <memory>

namespace {

QImage Drawn(const QWidget& AControl) {
    return const_cast<QWidget&>(AControl).grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int DifferentPixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size())
        return -1;
    int count = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            count += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
    return count;
}

} // namespace

class HoverHighlightTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawnHighlightedUnderTheMouse_data();
    void drawnHighlightedUnderTheMouse();

private:
    std::unique_ptr<ConfigFolder> FFolder;
    std::unique_ptr<MainWindowDriver> FWindow;
};

void HoverHighlightTest::initTestCase() {
    FFolder = std::make_unique<ConfigFolder>();
    FWindow = std::make_unique<MainWindowDriver>(*FFolder);
}

void HoverHighlightTest::cleanupTestCase() {
    FWindow.reset();
    FFolder.reset();
}

void HoverHighlightTest::drawnHighlightedUnderTheMouse_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("check box") << "ckbServer";
    QTest::newRow("first radio item") << "rgMsgQueueItem0";
    QTest::newRow("second radio item") << "rgMsgQueueItem1";
    // Drawn so by the style itself: the comparison sees a highlight where there is one.
    QTest::newRow("button") << "btnSave";
    QTest::newRow("drop-down") << "cbLogLevel";
}

void HoverHighlightTest::drawnHighlightedUnderTheMouse() {
    QFETCH(QString, name);
    QWidget& control = FWindow->Child<QWidget>(name);
    QVERIFY(control.isVisible());
    const QPoint away(FWindow->Window().width() - 2, FWindow->Window().height() - 2);
    QTest::mouseMove(&FWindow->Window(), away);
    QTRY_VERIFY(!control.underMouse());
    const QImage plain = Drawn(control);

    // On the indicator, which every style counts as part of the control.
    QTest::mouseMove(&control, QPoint(6, control.height() / 2));
    QTRY_VERIFY(control.underMouse());
    const QImage hovered = Drawn(control);
    QVERIFY2(DifferentPixels(plain, hovered) > 0,
             qPrintable(QStringLiteral("%1 looks the same under the mouse in the style %2")
                            .arg(name, QApplication::style()->name())));

    QTest::mouseMove(&FWindow->Window(), away);
    QTRY_VERIFY(!control.underMouse());
    QCOMPARE(DifferentPixels(plain, Drawn(control)), 0);
}

KORVEX_QTEST_MAIN(HoverHighlightTest)
#include "HoverHighlightTest.moc"
