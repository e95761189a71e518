// The main window's look: positions and sizes at 96 dpi, captions and items, window flags, font,
// icons and the order in which Tab visits the controls.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "ui/kit/RadioGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// One window serves the whole class: initTestCase builds it once and every slot reads or changes
// that same window, so a slot that switches pages must switch back, as gridsFillTheirPages does,
// or the slots after it see another page.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void labelsAreSizedToTheirText_data();
    void labelsAreSizedToTheirText();
    void captionsAndItems();
    void gridsFillTheirPages();
    void windowIsFixedSizeWithCloseBoxOnlyAndCentred();
    void fontIsCalibriMetric15Pixels();
    void tabVisitsTheServerSettingsInOrder();

private:
    // Declared before FWindow, so the window is also destroyed first when the members are
    // destroyed on their own.
    std::unique_ptr<ConfigFolder> FFolder;
    std::unique_ptr<MainWindowDriver> FWindow;
};

void MainWindowLayoutTest::initTestCase() {
    FFolder = std::make_unique<ConfigFolder>();
    // The driver takes the folder by reference, so the folder is made first and cleanupTestCase
    // drops the window before it.
    FWindow = std::make_unique<MainWindowDriver>(*FFolder);
}

void MainWindowLayoutTest::cleanupTestCase() {
    // Torn down in the reverse of creation: window first, then the folder it was built on.
    FWindow.reset();
    FFolder.reset();
}

void MainWindowLayoutTest::controlsSitWhereTheyBelong_data() {
    // Each row names a child by object name and gives the geometry it must have relative to its
    // parent, not to the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Window frame.
    QTest::newRow("RzPanel1") << "RzPanel1" << QRect(0, 0, 787, 385);
    QTest::newRow("pcConfig") << "pcConfig" << QRect(0, 0, 787, 385);
    // RzPanel2 starts at y 385, where pcConfig ends (0 + 385), and is 41 high, so the two stack to
    // 426: the fixed window height checked in windowIsFixedSizeWithCloseBoxOnlyAndCentred.
    QTest::newRow("RzPanel2") << "RzPanel2" << QRect(0, 385, 787, 41);
    QTest::newRow("btnPreviousVersion") << "btnPreviousVersion" << QRect(413, 8, 127, 25);
    // RzPanel3 runs from x 545 to the right edge at 787 (545 + 242); btnPreviousVersion ends at
    // 413 + 127 = 540, 5 px before it.
    QTest::newRow("RzPanel3") << "RzPanel3" << QRect(545, 0, 242, 41);
    // These three are inside RzPanel3, so x 0 here is x 545 in the window; each button starts 5 px
    // after the last (0 + 75 + 5 = 80, 80 + 75 + 5 = 160), and Exit ends at 235, 7 px short of the
    // panel's 242.
    QTest::newRow("btnReview") << "btnReview" << QRect(0, 8, 75, 25);
    QTest::newRow("btnSave") << "btnSave" << QRect(80, 8, 75, 25);
    QTest::newRow("btnExit") << "btnExit" << QRect(160, 8, 75, 25);
    // Server Config page.
    QTest::newRow("cbLogLevel") << "cbLogLevel" << QRect(20, 32, 209, 26);
    QTest::newRow("neQueueManagerThreads") << "neQueueManagerThreads" << QRect(339, 32, 65, 26);
    // The group box starts at y 8, above the combo and edit at y 32, but its height of 50 ends at
    // 58, the same bottom as their 32 + 26.
    QTest::newRow("rgMsgQueue") << "rgMsgQueue" << QRect(432, 8, 297, 50);
    QTest::newRow("ckbServer") << "ckbServer" << QRect(20, 80, 161, 20);
    QTest::newRow("ebServer") << "ebServer" << QRect(20, 112, 508, 26);
    QTest::newRow("ebUserName") << "ebUserName" << QRect(20, 192, 197, 26);
    QTest::newRow("ebPasswd") << "ebPasswd" << QRect(248, 192, 280, 26);
}

void MainWindowLayoutTest::controlsSitWhereTheyBelong() {
    // QFETCH names and types must match the columns added in the _data slot, or the test aborts.
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // QRect equality: a single pixel off in position or size fails the row.
    QCOMPARE(FWindow->Child<QWidget>(name).geometry(), geometry);
}

void MainWindowLayoutTest::labelsAreSizedToTheirText_data() {
    QTest::addColumn<QString>("name");
    // Labels get a position only; their size is checked against their own size hint, so it follows
    // the font actually in use.
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("RzLabel1") << "RzLabel1" << QPoint(20, 8) << "Log Level";
    QTest::newRow("RzLabel2") << "RzLabel2" << QPoint(253, 8) << "Queue Manager Threads";
    QTest::newRow("lbUserName") << "lbUserName" << QPoint(20, 168) << "User Name";
    QTest::newRow("lbPassword") << "lbPassword" << QPoint(248, 168) << "Password";
}

void MainWindowLayoutTest::labelsAreSizedToTheirText() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    const auto& label = FWindow->Child<QLabel>(name);
    QCOMPARE(label.pos(), position);
    QCOMPARE(label.text(), text);
    // sizeHint is worked out from the text in the current font, so this holds only if the label is
    // sized to its caption instead of keeping a fixed box.
    QCOMPARE(label.size(), label.sizeHint());
}

void MainWindowLayoutTest::captionsAndItems() {
    const TfmConfigMain& window = FWindow->Window();
    // The placeholder is where the title marks unsaved changes; none yet.
    QCOMPARE(window.windowTitle(), QStringLiteral("Korvex Syslog Server Config[*]"));
    QVERIFY(!window.isWindowModified());

    const auto& pages = FWindow->Child<QTabWidget>(QStringLiteral("pcConfig"));
    QCOMPARE(pages.count(), 3);
    const QStringList pageNames{u"tsServerConfig"_s, u"tsListeners"_s, u"tsSinks"_s};
    const QStringList pageCaptions{u"Server Config"_s, u"Listeners"_s, u"Sinks"_s};
    // Names and captions are compared by index, so the pages must stay in this order: Server
    // Config, Listeners, Sinks; each must also carry an icon.
    for (int i = 0; i < pages.count(); ++i) {
        QCOMPARE(pages.widget(i)->objectName(), pageNames.at(i));
        QCOMPARE(pages.tabText(i), pageCaptions.at(i));
        QVERIFY(!pages.tabIcon(i).isNull());
    }
    // Only the first tab's height is checked.
    QCOMPARE(pages.tabBar()->tabRect(0).height(), 24);

    const auto& levels = FWindow->Child<QComboBox>(QStringLiteral("cbLogLevel"));
    QStringList items;
    // Item texts are gathered into one list so a single QCOMPARE shows the whole list on a
    // mismatch; index 0 is None up to 5 for Debug.
    for (int i = 0; i < levels.count(); ++i)
        items.append(levels.itemText(i));
    QCOMPARE(items,
             (QStringList{u"None"_s, u"Fatal"_s, u"Error"_s, u"Warning"_s, u"Info"_s, u"Debug"_s}));
    // Not editable: a level can only be picked from the six, not typed.
    QVERIFY(!levels.isEditable());

    const auto& queue = FWindow->Child<TRadioGroup>(QStringLiteral("rgMsgQueue"));
    QCOMPARE(queue.title(), QStringLiteral("Message Queue"));
    QCOMPARE(queue.Items(), (QStringList{u"Single Msg Queue"_s, u"One Per Listener"_s}));
    QCOMPARE(queue.Columns(), 2);
    // Two columns: the items side by side.
    QCOMPARE(queue.ItemButton(0)->y(), queue.ItemButton(1)->y());
    QVERIFY(queue.ItemButton(0)->x() < queue.ItemButton(1)->x());

    QCOMPARE(FWindow->Child<QAbstractButton>(QStringLiteral("ckbServer")).text(),
             QStringLiteral("Get Config From Server"));
    const auto& server = FWindow->Child<QLineEdit>(QStringLiteral("ebServer"));
    QCOMPARE(server.text(), QStringLiteral("http://127.0.0.1:80"));
    QCOMPARE(server.toolTip(), QStringLiteral("Defaults to https on port 443"));
    QVERIFY(FWindow->Child<QLineEdit>(QStringLiteral("ebUserName")).text().isEmpty());
    const auto& password = FWindow->Child<QLineEdit>(QStringLiteral("ebPasswd"));
    QCOMPARE(password.echoMode(), QLineEdit::Password);
    // The masking character is asked of the style for this very edit and compared as the character
    // code of '*'.
    QCOMPARE(password.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &password),
             int('*'));

    const auto& save = FWindow->Child<QAbstractButton>(QStringLiteral("btnSave"));
    const auto& exit = FWindow->Child<QAbstractButton>(QStringLiteral("btnExit"));
    QCOMPARE(save.text(), QStringLiteral("&Save"));
    QCOMPARE(exit.text(), QStringLiteral("E&xit"));
    QVERIFY(!save.icon().isNull());
    QVERIFY(!exit.icon().isNull());
    QCOMPARE(save.iconSize(), QSize(16, 16));
}

void MainWindowLayoutTest::gridsFillTheirPages() {
    // Not const: setCurrentWidget changes the current page of the shared window.
    auto& pages = FWindow->Child<QTabWidget>(QStringLiteral("pcConfig"));
    // One entry per grid page: the page, the grid widget on it, the table view inside, and the
    // expected width of each column from the left.
    const struct {
        const char* Page;
        const char* Grid;
        const char* View;
        QList<int> Widths;
    } grids[] = {
        {"tsListeners", "gListeners", "tvListeners", {164, 106, 119, 113}},
        {"tsSinks", "gSinks", "tvSinks", {138, 148, 442}},
    };
    for (const auto& grid : grids) {
        auto& page = FWindow->Child<QWidget>(QString::fromLatin1(grid.Page));
        // Each page is made current before it is measured.
        pages.setCurrentWidget(&page);
        // The page is as wide as the window definition says; its height follows the style's
        // frame below the tabs.
        QCOMPARE(page.width(), 783);
        // The grid fills the page exactly: its geometry, relative to the page, equals the page's
        // own rect at 0,0.
        QCOMPARE(FWindow->Child<QWidget>(QString::fromLatin1(grid.Grid)).geometry(), page.rect());
        const auto& view = FWindow->Child<QTableView>(QString::fromLatin1(grid.View));
        QCOMPARE(view.size(), page.size());
        // Only the listed columns are checked: four on Listeners, three on Sinks.
        for (int column = 0; column < grid.Widths.size(); ++column)
            QCOMPARE(view.columnWidth(column), grid.Widths.at(column));
        // Clicks select whole rows and no cell can be edited in place.
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    // Back to the first page, so later slots such as the Tab order check, which starts in
    // cbLogLevel on Server Config, find it current.
    pages.setCurrentIndex(0);
}

void MainWindowLayoutTest::windowIsFixedSizeWithCloseBoxOnlyAndCentred() {
    const TfmConfigMain& window = FWindow->Window();
    // 787 × 426: the panels' width of 787 and pcConfig's 385 plus RzPanel2's 41 in height.
    QCOMPARE(window.size(), QSize(787, 426));
    // Minimum and maximum equal to the size pin it, so the window cannot be resized.
    QCOMPARE(window.minimumSize(), QSize(787, 426));
    QCOMPARE(window.maximumSize(), QSize(787, 426));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centre of the outer frame, title bar included, minus the centre of the screen area left free
    // of task bars; |x| + |y| up to 1 is let through, so an offset of (1, 0) passes and (1, 1)
    // fails.
    const QPoint offCentre =
        window.frameGeometry().center() - window.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

void MainWindowLayoutTest::fontIsCalibriMetric15Pixels() {
    // One control of each kind: combo, label, edit, table and button.
    for (const char* name : {"cbLogLevel", "RzLabel1", "ebServer", "tvListeners", "btnSave"}) {
        const QWidget& control = FWindow->Child<QWidget>(QString::fromLatin1(name));
        // pixelSize is -1 for a font given in points, so this also checks the size was set in
        // pixels.
        QCOMPARE(control.font().pixelSize(), 15);
        // QFontInfo reports the family actually matched on this system; Carlito, which has
        // Calibri's metrics, is accepted where Calibri is not installed.
        const QString family = QFontInfo(control.font()).family();
        QVERIFY2(family == QLatin1String("Calibri") || family == QLatin1String("Carlito"),
                 qPrintable(family));
    }
}

void MainWindowLayoutTest::tabVisitsTheServerSettingsInOrder() {
    TfmConfigMain& window = FWindow->Window();
    // Key presses move focus only in the active window, so the test waits for activation before
    // tabbing.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto& levels = FWindow->Child<QComboBox>(QStringLiteral("cbLogLevel"));
    // Start in the first control, with the focus reason Tab would give.
    levels.setFocus(Qt::TabFocusReason);
    QVERIFY(levels.hasFocus());

    const auto& queue = FWindow->Child<TRadioGroup>(QStringLiteral("rgMsgQueue"));
    // Row by row, each from left to right: the top row (level, threads, message queue) before
    // the fields below it.
    const QList<const QWidget*> expected{
        &FWindow->Child<QWidget>(QStringLiteral("neQueueManagerThreads")),
        queue.ItemButton(queue.ItemIndex()),
        &FWindow->Child<QWidget>(QStringLiteral("ckbServer")),
        &FWindow->Child<QWidget>(QStringLiteral("ebServer")),
        &FWindow->Child<QWidget>(QStringLiteral("ebUserName")),
        &FWindow->Child<QWidget>(QStringLiteral("ebPasswd")),
        &FWindow->Child<QWidget>(QStringLiteral("btnReview")),
        &FWindow->Child<QWidget>(QStringLiteral("btnSave")),
        &FWindow->Child<QWidget>(QStringLiteral("btnExit")),
    };
    for (const QWidget* next : expected) {
        // Each Tab goes to whatever widget holds the focus now, so the walk stops at the first
        // control out of place; object names are compared so the failure message names both.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
}

KORVEX_QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
