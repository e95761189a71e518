// The configuration checks' findings in the window: icons and tooltips on the grids' rows, the
// warning beside the threads edit, the findings line of the two editor dialogs.

#include "config/ServerConfig.h"
#include "config/MachineState.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/DialogKeys.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "support/SettingsSandbox.h"
#include "ui/FileSinkConfigEdit.h"
#include "ui/GridDataSources.h"
#include "ui/ListenerConfigEdit.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <memory>

namespace {

// Reads one role of one cell straight from the model, so the tests can see the decoration and
// tooltip roles that GridRows, which joins only the displayed texts with "|", leaves out.
QVariant Cell(const QAbstractItemModel& AModel, int ARow, int AColumn, int ARole) {
    return AModel.data(AModel.index(ARow, AColumn), ARole);
}

QByteArray ConfigWithFindings(const QString& AFolder) {
    return QStringLiteral(
               "{\"queueManagerThreads\": 0,\n"
               " \"listeners\": [{\"nic\": \"nowhere\", \"udpPort\": 41514, \"tcpPort\": 41515,"
               " \"tlsPort\": 46514},\n"
               "  {\"nic\": \"127.0.0.1\", \"udpPort\": 42514, \"tcpPort\": 42515, \"tlsPort\": "
               "0}],\n"
               " \"sinks\": [{\"sinkType\": \"fs\", \"name\": \"a\", \"directory\": \"logs\"},\n"
               "  {\"sinkType\": \"fs\", \"name\": \"b\", \"directory\": \"%1\"}]}")
        .arg(AFolder)
        .toUtf8();
}

// The text a tooltip shows: Qt renders a text whose first line looks like markup as markup.
QString ShownToolTip(const QString& ATip) {
    // Qt::mightBeRichText only inspects the text's start for something tag-like. Plain text comes
    // back unchanged. Otherwise the text is parsed as HTML and its plain text returned, so an
    // escaped "&lt;b&gt;" reads back as "<b>", while bare tags would vanish and make the caller's
    // comparison fail.
    if (!Qt::mightBeRichText(ATip))
        return ATip;
    QTextDocument document;
    document.setHtml(ATip);
    return document.toPlainText();
}

// The findings line of an editor dialog as the user sees it; empty while it is hidden.
QString FindingsLine(const QWidget& ADialog) {
    // Returning an empty QString while the label is hidden lets callers assert "no findings" with
    // a single comparison against QString().
    const auto* line = ADialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
    return line->isVisible() ? line->text() : QString();
}

TListenerConfigList Listeners(std::initializer_list<const char*> ANICs, uint16_t AFirstPort) {
    TListenerConfigList list;
    uint16_t port = AFirstPort;
    for (const char* nic : ANICs) {
        auto listener = std::make_unique<TListenerConfig>();
        listener->SetNIC(nic);
        listener->SetUDPPort(port++);
        listener->SetTCPPort(port++);
        listener->SetTLSPort(port++);
        list.Add(std::move(listener));
    }
    return list;
}

} // namespace

class FindingsDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after every test function, so each test gets its own
    // SettingsSandbox, and that sandbox is destroyed before the next test starts.
    void init() { FSandbox = std::make_unique<SettingsSandbox>(); }
    void cleanup() { FSandbox.reset(); }
    void gridRowsWithFindingsShowAnIconAndTheTexts();
    void gridFindingsFollowTheListsChanges();
    void threadsWarningFollowsTheCount();
    void listenerDialogShowsItsFindingsAsTheUserTypes();
    void fileSinkDialogShowsItsFindingsAsTheUserTypes();
    void typedMarkupIsShownAsText();
    void fileTextIsShownAsWritten_data();
    void fileTextIsShownAsWritten();
    void listenerDialogShowsClashesWithTheOtherListeners();
    void listenerDialogCountsTheClashesItCannotName();
    void fileSinkDialogShowsAFolderAnotherSinkUses();

private:
    // Lives for exactly one test function, between init and cleanup.
    std::unique_ptr<SettingsSandbox> FSandbox;
};

void FindingsDisplayTest::gridRowsWithFindingsShowAnIconAndTheTexts() {
    // The temporary folder must outlive the driver, because it is the existing directory that
    // keeps sink "b" free of findings.
    const QTemporaryDir logs;
    ConfigFolder folder;
    folder.WriteConfig(ConfigWithFindings(logs.path()));
    const MainWindowDriver driver(folder);

    const QAbstractItemModel& listeners =
        *driver.Child<QTableView>(QStringLiteral("tvListeners")).model();
    // The decoration role holds a QIcon, and a non-null icon marks the row.
    QVERIFY(!Cell(listeners, 0, 0, Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(Cell(listeners, 0, 0, Qt::ToolTipRole).toString(),
             QStringLiteral("\"nowhere\" is not an IPv4 or IPv6 address"));
    // Only the first cell, and only rows with findings.
    QVERIFY(Cell(listeners, 0, 1, Qt::DecorationRole).isNull());
    QVERIFY(Cell(listeners, 0, 1, Qt::ToolTipRole).isNull());
    QVERIFY(Cell(listeners, 1, 0, Qt::DecorationRole).isNull());
    QVERIFY(Cell(listeners, 1, 0, Qt::ToolTipRole).isNull());
    // The texts themselves are unchanged.
    QCOMPARE(driver.GridRows(QStringLiteral("tvListeners")),
             (QStringList{QStringLiteral("nowhere|41514|41515|46514"),
                          QStringLiteral("127.0.0.1|42514|42515|0")}));

    // Row 0 is sink "a" with the relative "logs" and gets an icon and the relative-path text. Row
    // 1 points at the existing temporary folder and gets nothing.
    const QAbstractItemModel& sinks = *driver.Child<QTableView>(QStringLiteral("tvSinks")).model();
    QVERIFY(!Cell(sinks, 0, 0, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY2(
        Cell(sinks, 0, 0, Qt::ToolTipRole).toString().contains(QStringLiteral("relative path")),
        qPrintable(Cell(sinks, 0, 0, Qt::ToolTipRole).toString()));
    QVERIFY(Cell(sinks, 1, 0, Qt::DecorationRole).isNull());
}

// Drives TListenerGridDataSource without a window. Every edit made through List() is followed by
// DataChanged before the hint is read again, so the test checks that the hints are recomputed from
// the edited list.
void FindingsDisplayTest::gridFindingsFollowTheListsChanges() {
    TListenerConfigList list;
    auto bad = std::make_unique<TListenerConfig>();
    bad->SetNIC("nowhere");
    list.Add(std::move(bad));
    TListenerGridDataSource source(list);
    QVERIFY(!source.GetRecordHint(0, Qt::ToolTipRole).isNull());

    // The address and all three ports are set, so the single listener ends up with no finding at
    // all.
    source.List().ListenerConfig(0).SetNIC("127.0.0.1");
    source.List().ListenerConfig(0).SetUDPPort(43514);
    source.List().ListenerConfig(0).SetTCPPort(43515);
    source.List().ListenerConfig(0).SetTLSPort(43516);
    source.DataChanged();
    QVERIFY(source.GetRecordHint(0, Qt::ToolTipRole).isNull());

    auto other = std::make_unique<TListenerConfig>();
    other->SetNIC("0.0.0.0");
    other->SetUDPPort(43514);
    source.List().Add(std::move(other));
    source.DataChanged();
    QCOMPARE(source.GetRecordHint(0, Qt::ToolTipRole).toString(),
             QStringLiteral("UDP port 43514 is also bound by listener 2 on 0.0.0.0"));
}

void FindingsDisplayTest::threadsWarningFollowsTheCount() {
    ConfigFolder folder;
    // A configuration holding nothing but a thread count of 0, so the warning label is the only
    // finding in the window.
    folder.WriteConfig(QByteArrayLiteral("{\"queueManagerThreads\": 0}"));
    const MainWindowDriver driver(folder);
    const QLabel& warning = driver.Child<QLabel>(QStringLiteral("lbThreadsWarning"));
    QVERIFY(warning.isVisible());
    QVERIFY2(warning.toolTip().contains(QStringLiteral("thread count is 0")),
             qPrintable(warning.toolTip()));
    // Beside the edit, inside the tab.
    const QWidget& edit = driver.Child<QWidget>(QStringLiteral("neQueueManagerThreads"));
    // Same top as the edit and ending left of it: the warning sits beside the edit on the same
    // row.
    QCOMPARE(warning.geometry().top(), edit.geometry().top());
    QVERIFY(warning.geometry().right() < edit.geometry().left());

    // A positive count hides the warning, and emptying the edit brings it back just as 0 did.
    driver.TypeInto(QStringLiteral("neQueueManagerThreads"), QStringLiteral("4"));
    QVERIFY(!warning.isVisible());
    driver.TypeInto(QStringLiteral("neQueueManagerThreads"), QString());
    QVERIFY(warning.isVisible());
    // Checked after the warning has reappeared, so showing it has left the window at this size.
    QCOMPARE(driver.Window().size(), QSize(787, 426));
}

void FindingsDisplayTest::listenerDialogShowsItsFindingsAsTheUserTypes() {
    TListenerConfig listener;
    listener.SetNIC("nowhere");
    listener.SetUDPPort(41514);
    listener.SetTCPPort(41515);
    listener.SetTLSPort(46514);
    // The dialog edits the listener it is given; its findings line reflects that listener's values
    // at once, before anything is typed.
    TfmListenerConfigEdit dialog(nullptr, &listener);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QLabel& line = *dialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
    QVERIFY(line.isVisible());
    QCOMPARE(line.text(), QStringLiteral("\"nowhere\" is not an IPv4 or IPv6 address"));

    QLineEdit& address = *dialog.findChild<QLineEdit*>(QStringLiteral("ebIPAddress"));
    // selectAll followed by keyClicks replaces the whole text, and the line is hidden once the
    // typed address is valid.
    address.selectAll();
    QTest::keyClicks(&address, QStringLiteral("127.0.0.1"));
    QVERIFY(!line.isVisible());

    QLineEdit& tls = *dialog.findChild<QLineEdit*>(QStringLiteral("neTLSPort"));
    tls.selectAll();
    // TLS 41515 equals this listener's own TCP port, so the finding names the shared number as
    // "both 41515".
    QTest::keyClicks(&tls, QStringLiteral("41515"));
    QVERIFY(line.isVisible());
    QVERIFY2(line.text().contains(QStringLiteral("both 41515")), qPrintable(line.text()));
    // The line lies inside the dialog, below the fields, and the dialog keeps its size.
    QCOMPARE(dialog.size(), QSize(497, 142));
    // The line's top in dialog coordinates lies below the bottom edge of the TLS edit.
    QVERIFY(line.mapTo(&dialog, QPoint(0, 0)).y() >
            tls.mapTo(&dialog, QPoint(0, tls.height())).y());
    QVERIFY(dialog.rect().contains(QRect(line.mapTo(&dialog, QPoint(0, 0)), line.size())));
}

void FindingsDisplayTest::fileSinkDialogShowsItsFindingsAsTheUserTypes() {
    TFileSinkConfig sink;
    sink.SetName("files");
    sink.SetDirectory("logs");
    TfmFileSinkConfigEdit dialog(nullptr, &sink);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QLabel& line = *dialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
    QVERIFY(line.isVisible());
    // The finding is checked in the line's tooltip, so the text must be there whatever the line
    // itself shows.
    QVERIFY2(line.toolTip().contains(QStringLiteral("\"logs\" is a relative path")),
             qPrintable(line.toolTip()));

    const QTemporaryDir folder;
    // setText alone, with no key events, is enough to refresh the line.
    dialog.findChild<QLineEdit*>(QStringLiteral("ebDirectory"))->setText(folder.path());
    QVERIFY(!line.isVisible());
    dialog.findChild<QLineEdit*>(QStringLiteral("ebDirectory"))
        ->setText(folder.path() + QStringLiteral("/gone"));
    QVERIFY(line.isVisible());
    QVERIFY2(line.toolTip().endsWith(QStringLiteral("/gone does not exist")),
             qPrintable(line.toolTip()));
    QCOMPARE(dialog.size(), QSize(590, 183));
    QVERIFY(dialog.rect().contains(QRect(line.mapTo(&dialog, QPoint(0, 0)), line.size())));
}

// A finding quotes what the user typed; an address or a folder that looks like markup is shown
// as typed, in the grid's tooltip and in the dialogs' line and its tooltip.
void FindingsDisplayTest::typedMarkupIsShownAsText() {
    const QString listenerText = QStringLiteral("\"<b>x</b>\" is not an IPv4 or IPv6 address");
    // One listener on ports 43514..43516 whose NIC is the markup string, so the address finding is
    // the only one.
    TListenerConfigList list = Listeners({"<b>x</b>"}, 43514);
    const TListenerGridDataSource source(list);
    QCOMPARE(ShownToolTip(source.GetRecordHint(0, Qt::ToolTipRole).toString()), listenerText);

    TfmListenerConfigEdit listenerDialog(nullptr, &list.ListenerConfig(0));
    listenerDialog.show();
    const QLabel& listenerLine = *listenerDialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
    // PlainText keeps QLabel from rendering the tags, so the text compares equal character for
    // character.
    QCOMPARE(listenerLine.textFormat(), Qt::PlainText);
    QCOMPARE(listenerLine.text(), listenerText);
    // After ShownToolTip the tooltip must equal the typed text exactly, so any markup it carries
    // has to be escaped rather than left bare.
    QCOMPARE(ShownToolTip(listenerLine.toolTip()), listenerText);

    TFileSinkConfig sink;
    sink.SetName("files");
    sink.SetDirectory("<i>logs</i>");
    TfmFileSinkConfigEdit sinkDialog(nullptr, &sink);
    sinkDialog.show();
    const QLabel& sinkLine = *sinkDialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
    QCOMPARE(sinkLine.textFormat(), Qt::PlainText);
    QVERIFY2(sinkLine.text().contains(QStringLiteral("\"<i>logs</i>\" is a relative path")),
             qPrintable(sinkLine.text()));
    QVERIFY2(ShownToolTip(sinkLine.toolTip())
                 .contains(QStringLiteral("\"<i>logs</i>\" is a relative path")),
             qPrintable(ShownToolTip(sinkLine.toolTip())));
}

// QTest data columns need a type known to QMetaType, so the place is stored as int and cast back
// in the test function.
enum class FileTextPlace { GridCell, GridToolTip, NotReloadedToolTip };

void FindingsDisplayTest::fileTextIsShownAsWritten_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grid cell") << int(FileTextPlace::GridCell) << QStringLiteral("<h1>x</h1>");
    QTest::newRow("grid row's tooltip")
        << int(FileTextPlace::GridToolTip)
        << QStringLiteral("\"<h1>x</h1>\" is not an IPv4 or IPv6 address");
    QTest::newRow("tooltip of the line on a file not reloaded")
        << int(FileTextPlace::NotReloadedToolTip)
        << QStringLiteral("Invalid Sink Type <h1>big</h1>");
}

// What the file holds is shown as written wherever the window shows it, also when it looks like
// markup to Qt.
void FindingsDisplayTest::fileTextIsShownAsWritten() {
    QFETCH(int, place);
    QFETCH(QString, shown);
    ConfigFolder folder;
    // A listener whose NIC looks like HTML heading markup. Its other ports are left out of the
    // file.
    folder.WriteConfig(R"({"listeners": [{"nic": "<h1>x</h1>", "udpPort": 41514}]})");
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    const QAbstractItemModel& model = *window.Child<QTableView>(QStringLiteral("tvListeners")).model();
    QString text;
    switch (static_cast<FileTextPlace>(place)) {
    case FileTextPlace::GridCell:
        // QStringList::value returns an empty string if the grid has no rows, and the final
        // contains check then fails with that text.
        text = window.GridRows(QStringLiteral("tvListeners")).value(0);
        break;
    case FileTextPlace::GridToolTip:
        text = ShownToolTip(Cell(model, 0, 0, Qt::ToolTipRole).toString());
        break;
    case FileTextPlace::NotReloadedToolTip: {
        // Rewriting the file under a running window: the invalid sink type leaves the
        // configuration unloaded and shows lbNotice. QTRY_VERIFY keeps processing events until the
        // window has noticed the change.
        folder.WriteConfig(R"({"sinks": [{"sinkType": "<h1>big</h1>"}]})");
        const QLabel& notice = window.Child<QLabel>(QStringLiteral("lbNotice"));
        QTRY_VERIFY(notice.isVisible());
        QCOMPARE(notice.textFormat(), Qt::PlainText);
        text = ShownToolTip(notice.toolTip());
        break;
    }
    }
    // contains rather than equality, because the grid row and the notice's tooltip carry more than
    // the quoted text.
    QVERIFY2(text.contains(shown), qPrintable(text));
}

// The line shows what the values being typed clash with in the rest of the list, for a record
// being edited (compared with the others, not with its old self) and for a new one; OK still
// takes the values without a word.
void FindingsDisplayTest::listenerDialogShowsClashesWithTheOtherListeners() {
    const TListenerConfigList list = Listeners({"0.0.0.0", "127.0.0.1"}, 43514);
    {
        TfmListenerConfigEdit dialog(nullptr, &list.ListenerConfig(1));
        // Index 1 marks the edited record as listener 2, so it is compared only with listener 1
        // and starts with no finding, though it shares all its values with itself.
        dialog.SetListenerList(list, 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(FindingsLine(dialog), QString());
        // UDP 43514 equals listener 1's UDP port, and listener 1 is bound on 0.0.0.0.
        TypeOver(dialog.findChild<QLineEdit*>(QStringLiteral("neUDPPort")),
                 QStringLiteral("43514"));
        QCOMPARE(FindingsLine(dialog),
                 QStringLiteral("UDP port 43514 is also bound by listener 1 on 0.0.0.0"));

        // The clash is only shown: OK closes with mrOk, raises no message box, and the dialog
        // keeps the typed port.
        MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        QCOMPARE(dialog.result(), mrOk);
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(dialog.ListenerConfig().UDPPort(), 43514);
    }
    TfmListenerConfigEdit added(nullptr, nullptr);
    // A null record with index -1 is a new listener, compared with every entry of the list.
    added.SetListenerList(list, -1);
    added.show();
    QVERIFY(QTest::qWaitForWindowActive(&added));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("ebIPAddress")), QStringLiteral("0.0.0.0"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neUDPPort")), QStringLiteral("44514"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neTCPPort")), QStringLiteral("43518"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neTLSPort")), QStringLiteral("44516"));
    // Of the typed ports, only TCP 43518 matches anything: listener 2's TCP port.
    QCOMPARE(FindingsLine(added),
             QStringLiteral("TCP port 43518 is also bound by listener 2 on 127.0.0.1"));

    // A privileged port that also clashes: the clash, which stops the collector, comes first,
    // before the note, however short the line.
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neTCPPort")), QStringLiteral("44518"));
    const TListenerConfigList privileged = Listeners({"0.0.0.0"}, 512);
    added.SetListenerList(privileged, -1);
    // UDP 512 both clashes with listener 1 and is low enough to draw the privileged-port note
    // where the system has one.
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neUDPPort")), QStringLiteral("512"));
    QVERIFY2(FindingsLine(added).startsWith(
                 QStringLiteral("UDP port 512 is also bound by listener 1 on 0.0.0.0")),
             qPrintable(FindingsLine(added)));
    // The note itself only where the system has privileged ports (Linux, not Windows).
    if (ReadMachineState().FirstUnprivilegedPort <= 512)
        return;
    // The line joins findings with "; " and puts the clash first.
    QVERIFY2(FindingsLine(added).startsWith(
                 QStringLiteral("UDP port 512 is also bound by listener 1 on 0.0.0.0; ")),
             qPrintable(FindingsLine(added)));
    // The tooltip lists the same findings one per line, in the same order.
    const QString all = added.findChild<QLabel*>(QStringLiteral("lbFindings"))->toolTip();
    QVERIFY2(all.startsWith(QStringLiteral("UDP port 512 is also bound by listener 1 on 0.0.0.0\n"
                                           "UDP port 512 is below 1024")),
             qPrintable(all));
}

// Nine listeners on the port: the line names as many as fit and counts the rest, its tooltip
// names more.
void FindingsDisplayTest::listenerDialogCountsTheClashesItCannotName() {
    TListenerConfigList list;
    for (int i = 0; i < 9; ++i) {
        auto listener = std::make_unique<TListenerConfig>();
        listener->SetNIC("0.0.0.0");
        listener->SetUDPPort(45514);
        listener->SetTCPPort(0);
        listener->SetTLSPort(0);
        list.Add(std::move(listener));
    }
    TfmListenerConfigEdit added(nullptr, nullptr);
    added.SetListenerList(list, -1);
    added.show();
    QVERIFY(QTest::qWaitForWindowActive(&added));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("ebIPAddress")), QStringLiteral("0.0.0.0"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neTCPPort")), QStringLiteral("45515"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neTLSPort")), QStringLiteral("45516"));
    TypeOver(added.findChild<QLineEdit*>(QStringLiteral("neUDPPort")), QStringLiteral("45514"));

    const QString line = FindingsLine(added);
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("^UDP port 45514 is also bound by listeners 1 on "
                                          "0.0.0.0((?:, \\d on 0.0.0.0)*) and (\\d) more$"))
            .match(line);
    QVERIFY2(shown.hasMatch(), qPrintable(line));
    const auto named = 1 + shown.captured(1).count(QStringLiteral(" on "));
    QCOMPARE(named + shown.captured(2).toInt(), 9);
    const auto* label = added.findChild<QLabel*>(QStringLiteral("lbFindings"));
    // The shortened text fits the label's width in pixels, which is what decides how many names
    // the line keeps.
    QVERIFY(label->fontMetrics().horizontalAdvance(line) <= label->width());
    // The tooltip is not limited by the label's width; it names five and counts the other four, 5
    // + 4 = 9.
    QCOMPARE(label->toolTip(), QStringLiteral("UDP port 45514 is also bound by listeners 1 on "
                                              "0.0.0.0, 2 on 0.0.0.0, 3 on 0.0.0.0, 4 on 0.0.0.0, "
                                              "5 on 0.0.0.0 and 4 more"));
}

void FindingsDisplayTest::fileSinkDialogShowsAFolderAnotherSinkUses() {
    const QTemporaryDir used;
    const QTemporaryDir free;
    TSinkConfigList list;
    for (const QString& folder : {used.path(), free.path()}) {
        auto sink = std::make_unique<TFileSinkConfig>();
        // Count is read before each Add, so the first folder goes to "first" and the second to
        // "second".
        sink->SetName(list.Count() == 0 ? "first" : "second");
        sink->SetDirectory(folder.toStdString());
        list.Add(std::move(sink));
    }
    // A reference dynamic_cast throws std::bad_cast if entry 1 is not a file sink.
    const auto& second = dynamic_cast<const TFileSinkConfig&>(list.SinkConfig(1));
    TfmFileSinkConfigEdit dialog(nullptr, &second);
    // Index 1 excludes the sink's own entry, so its own folder is no finding.
    dialog.SetSinkList(list, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(FindingsLine(dialog), QString());
    auto* directory = dialog.findChild<QLineEdit*>(QStringLiteral("ebDirectory"));
    // The folder of sink 1 gives the finding "is also used by sink 1" in the line's tooltip.
    directory->setText(used.path());
    QVERIFY2(dialog.findChild<QLabel*>(QStringLiteral("lbFindings"))
                 ->toolTip()
                 .contains(QStringLiteral("is also used by sink 1")),
             qPrintable(dialog.findChild<QLabel*>(QStringLiteral("lbFindings"))->toolTip()));

    // As with listeners, OK takes the shared folder without a message box, and Config returns the
    // new directory.
    MessageBoxRecorder boxes;
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    QCOMPARE(dialog.result(), mrOk);
    QCOMPARE(boxes.Texts(), QStringList());
    QCOMPARE(QString::fromStdString(dialog.Config().Directory()), used.path());

    // A new sink with index -1 is compared with both entries. The list still holds the free folder
    // as sink 2's, since the first dialog did not write into it.
    TfmFileSinkConfigEdit added(nullptr, nullptr);
    added.SetSinkList(list, -1);
    added.findChild<QLineEdit*>(QStringLiteral("ebDirectory"))->setText(free.path());
    QVERIFY2(added.findChild<QLabel*>(QStringLiteral("lbFindings"))
                 ->toolTip()
                 .contains(QStringLiteral("is also used by sink 2")),
             qPrintable(added.findChild<QLabel*>(QStringLiteral("lbFindings"))->toolTip()));
}

KORVEX_QTEST_MAIN(FindingsDisplayTest)
#include "FindingsDisplayTest.moc"
