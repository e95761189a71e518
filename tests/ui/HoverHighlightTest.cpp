// The check box and the radio items highlight under the mouse in any style: they ask for hover
// events themselves. The window is shown under a style that does not ask for them (the plain
// Windows style), which records the state each control is drawn with.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <memory>

namespace {

// Records, per control, whether it was last drawn in the hovered state.
class TDrawnStates final : public QProxyStyle {
public:
    explicit TDrawnStates(QStyle* ABase) : QProxyStyle(ABase) {}

    void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override {
        if ((AElement == CE_CheckBox || AElement == CE_RadioButton) && AWidget != nullptr)
            Hovered[AWidget->objectName()] = AOption->state.testFlag(State_MouseOver);
        QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
    }

    mutable QHash<QString, bool> Hovered;
};

} // namespace

class HoverHighlightTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void redrawnHighlightedUnderTheMouse_data();
    void redrawnHighlightedUnderTheMouse();

private:
    QString FPreviousStyle;
    QPointer<TDrawnStates> FStyle;
    std::unique_ptr<ConfigFolder> FFolder;
    std::unique_ptr<MainWindowDriver> FWindow;
};

void HoverHighlightTest::initTestCase() {
    FPreviousStyle = QApplication::style()->name();
    QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"));
    QVERIFY(plain != nullptr);
    FStyle = new TDrawnStates(plain);
    QApplication::setStyle(FStyle); // the application owns it
    FFolder = std::make_unique<ConfigFolder>();
    FWindow = std::make_unique<MainWindowDriver>(*FFolder);
}

void HoverHighlightTest::cleanupTestCase() {
    FWindow.reset();
    FFolder.reset();
    QApplication::setStyle(FPreviousStyle);
}

void HoverHighlightTest::redrawnHighlightedUnderTheMouse_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("check box") << "ckbServer";
    QTest::newRow("first radio item") << "rgMsgQueueItem0";
    QTest::newRow("second radio item") << "rgMsgQueueItem1";
}

void HoverHighlightTest::redrawnHighlightedUnderTheMouse() {
    QFETCH(QString, name);
    QWidget& control = FWindow->Child<QWidget>(name);
    QVERIFY(control.isVisible());
    const QPoint away(FWindow->Window().width() - 2, FWindow->Window().height() - 2);
    QTest::mouseMove(&FWindow->Window(), away);
    QTRY_VERIFY(!control.underMouse());
    FStyle->Hovered.clear();

    // On the indicator, which every style counts as part of the control.
    QTest::mouseMove(&control, QPoint(6, control.height() / 2));
    QTRY_VERIFY(FStyle->Hovered.value(name, false));

    FStyle->Hovered.clear();
    QTest::mouseMove(&FWindow->Window(), away);
    QTRY_VERIFY(FStyle->Hovered.contains(name));
    QVERIFY(!FStyle->Hovered.value(name));
}

KORVEX_QTEST_MAIN(HoverHighlightTest)
#include "HoverHighlightTest.moc"
