/*
 * Tests the listener editor dialog by driving it the way a user would. Each test builds a
 * ListenerDialog, which shows the form, optionally for an existing record, and gives typed access
 * to its address edit and three port edits. The test then types, presses keys or clicks, and
 * checks three things: the form's result, the ListenerConfig the form produced, and what the
 * "ListenerDetail" remembered form holds afterwards. Values are seeded with RememberListener
 * before a dialog opens, because a dialog opened without a record fills its edits from them. The
 * checks expect each test to start with nothing remembered, as firstUseStartsFromDefaults shows.
 */
#include "ui/ListenerConfigEdit.h"

#include "config/ServerConfig.h"
#include "support/ControlPlacement.h"
#include "support/DialogKeys.h"
#include "support/EditorDialogTest.h"
#include "support/MessageBoxRecorder.h"
#include "ui/kit/NumericEdit.h"
#include "util/Utilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Reads and writes the values stored under "ListenerDetail". The dialog loads this section when
// opened without a record and saves to it on a successful OK.
const RememberedForm Remembered("ListenerDetail");

// All four values are passed as text, so a test can store strings that are not valid port numbers;
// rememberedPortTexts relies on this.
void RememberListener(const char* ANIC, const char* AUDP, const char* ATCP, const char* ATLS) {
    Remembered.Set({{"NIC", ANIC}, {"UDPPort", AUDP}, {"TCPPort", ATCP}, {"TLSPort", ATLS}});
}

// The dialog, shown and active, with typed access to its controls.
class ListenerDialog : public ShownDialog<TfmListenerConfigEdit> {
public:
    // A null listener opens the dialog for a new record with remembered or default values. A given
    // listener is shown in the edits instead and is never written to.
    explicit ListenerDialog(const TListenerConfig* AListener = nullptr) : ShownDialog(AListener) {}
    QLineEdit* IPAddress() const { return Find<QLineEdit>("ebIPAddress"); }
    TNumericEdit* UDPPort() const { return Find<TNumericEdit>("neUDPPort"); }
    TNumericEdit* TCPPort() const { return Find<TNumericEdit>("neTCPPort"); }
    TNumericEdit* TLSPort() const { return Find<TNumericEdit>("neTLSPort"); }
    // The order is address, UDP, TCP, TLS, matching the lists the checks build with Texts.
    QStringList Shown() const {
        return {IPAddress()->text(), UDPPort()->text(), TCPPort()->text(), TLSPort()->text()};
    }
    // Return in a field presses the default button, so this accepts with OK while the focus stays
    // in that field and the field gets no focus-out handling.
    void PressEnterIn(QWidget* AField) const { QTest::keyClick(AField, Qt::Key_Return); }
};

} // namespace

class ListenerConfigEditTest : public EditorDialogTest {
    Q_OBJECT

private slots:
    void layoutAndCaptions_data();
    void layoutAndCaptions();
    void tabOrderRunsThroughTheFieldsThenTheButtons();
    void firstUseStartsFromDefaults();
    void okTrimsTheAddressAndRemembersTheListener();
    void editShowsTheRecordAndOkRemembersIt();
    void equalTcpAndTlsPortsAreRefused();
    void udpPortMayEqualTheOthers();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void rememberedPortTexts_data();
    void rememberedPortTexts();
    void portsAreBroughtIntoRangeOnOk_data();
    void portsAreBroughtIntoRangeOnOk();
    void brokenStoreStillClosesWithOk();
    void portReadFromTheFileIsKeptUnlessChanged_data();
    void portReadFromTheFileIsKeptUnlessChanged();
};

void ListenerConfigEditTest::layoutAndCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // within gbModal; a label's size is its own
    QTest::addColumn<QString>("caption");
    QTest::newRow("RzLabel1") << "RzLabel1" << QRect(16, 24, 0, 0) << "IP Address";
    QTest::newRow("ebIPAddress") << "ebIPAddress" << QRect(16, 48, 169, 26) << "";
    QTest::newRow("RzLabel2") << "RzLabel2" << QRect(208, 24, 0, 0) << "UDP Port";
    QTest::newRow("neUDPPort") << "neUDPPort" << QRect(208, 48, 65, 26) << "";
    QTest::newRow("RzLabel3") << "RzLabel3" << QRect(312, 24, 0, 0) << "TCP Port";
    QTest::newRow("neTCPPort") << "neTCPPort" << QRect(312, 48, 65, 26) << "";
    QTest::newRow("RzLabel4") << "RzLabel4" << QRect(410, 24, 0, 0) << "TLS Port";
    QTest::newRow("neTLSPort") << "neTLSPort" << QRect(410, 48, 65, 26) << "";
}

void ListenerConfigEditTest::layoutAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    ListenerDialog dialog;
    QCOMPARE(dialog.Form->windowTitle(), QStringLiteral("Listener"));
    QCOMPARE(dialog.Form->size(), QSize(497, 142));
    auto* group = dialog.Find<QGroupBox>("gbModal");
    QCOMPARE(group->title(), QStringLiteral("Listener Config"));
    QCOMPARE(group->size(), QSize(497, 115));

    // Find takes a C string, so the row name is converted to Latin-1 first.
    VerifyControlPlacement(*group, dialog.Find<QWidget>(name.toLatin1().constData()), geometry,
                           caption);
}

void ListenerConfigEditTest::tabOrderRunsThroughTheFieldsThenTheButtons() {
    ListenerDialog dialog;
    QVERIFY(dialog.Active);
    QVERIFY(dialog.IPAddress()->hasFocus());
    // Starting from the address edit, six Tab presses visit the three ports, OK and Cancel, then
    // wrap back to the address, so the order is a closed cycle.
    QCOMPARE(TabSequence(6),
             Texts({"neUDPPort", "neTCPPort", "neTLSPort", "btnOK", "btnCancel", "ebIPAddress"}));
}

void ListenerConfigEditTest::firstUseStartsFromDefaults() {
    ListenerDialog dialog;
    // With nothing remembered, the address is empty and the ports take their defaults: 514 for
    // UDP, 514 for TCP and 5140 for TLS.
    QCOMPARE(dialog.Shown(), Texts({"", "514", "514", "5140"}));
}

void ListenerConfigEditTest::okTrimsTheAddressAndRemembersTheListener() {
    {
        ListenerDialog dialog;
        QVERIFY(dialog.Active);
        TypeOver(dialog.IPAddress(), QStringLiteral("  10.0.0.5 "));
        TypeOver(dialog.UDPPort(), QStringLiteral("1514"));
        TypeOver(dialog.TCPPort(), QStringLiteral("601"));
        TypeOver(dialog.TLSPort(), QStringLiteral("6514"));
        dialog.PressEnterIn(dialog.TLSPort());
        QCOMPARE(dialog.Form->result(), mrOk);
        const TListenerConfig& listener = dialog.Form->ListenerConfig();
        QCOMPARE(listener.NIC(), std::string("10.0.0.5"));
        QCOMPARE(listener.UDPPort(), 1514);
        QCOMPARE(listener.TCPPort(), 601);
        QCOMPARE(listener.TLSPort(), 6514);
    }
    // These are read after the block has destroyed the first dialog, so they are what OK saved.
    // The next dialog, opened without a record, shows exactly these values.
    QCOMPARE(Remembered("NIC"), std::string("10.0.0.5"));
    QCOMPARE(Remembered("UDPPort"), std::string("1514"));
    QCOMPARE(Remembered("TCPPort"), std::string("601"));
    QCOMPARE(Remembered("TLSPort"), std::string("6514"));

    ListenerDialog next;
    QCOMPARE(next.Shown(), Texts({"10.0.0.5", "1514", "601", "6514"}));
}

void ListenerConfigEditTest::editShowsTheRecordAndOkRemembersIt() {
    // The remembered values differ from the record's. The edits showing the record therefore
    // proves the record, not the store, fills them, and OK then overwrites all four remembered
    // values with the edited record.
    RememberListener("10.1.1.1", "1", "2", "3");
    TListenerConfig record;
    record.SetNIC("192.168.7.7");
    record.SetUDPPort(2514);
    record.SetTCPPort(2601);
    record.SetTLSPort(26514);

    ListenerDialog dialog(&record);
    QVERIFY(dialog.Active);
    QCOMPARE(dialog.Shown(), Texts({"192.168.7.7", "2514", "2601", "26514"}));
    TypeOver(dialog.UDPPort(), QStringLiteral("3514"));
    QTest::mouseClick(dialog.Find<QPushButton>("btnOK"), Qt::LeftButton);
    QCOMPARE(dialog.Form->result(), mrOk);
    QCOMPARE(dialog.Form->ListenerConfig().UDPPort(), 3514);
    QCOMPARE(record.UDPPort(), 2514); // the caller's record is only read

    QCOMPARE(Remembered("NIC"), std::string("192.168.7.7"));
    QCOMPARE(Remembered("UDPPort"), std::string("3514"));
    QCOMPARE(Remembered("TCPPort"), std::string("2601"));
    QCOMPARE(Remembered("TLSPort"), std::string("26514"));
}

void ListenerConfigEditTest::equalTcpAndTlsPortsAreRefused() {
    MessageBoxRecorder boxes;
    ListenerDialog dialog;
    QVERIFY(dialog.Active);
    TypeOver(dialog.IPAddress(), QStringLiteral(" 10.0.0.9"));
    TypeOver(dialog.TCPPort(), QStringLiteral("6514"));
    TypeOver(dialog.TLSPort(), QStringLiteral("6514"));
    // Equal TCP and TLS ports make OK show one error box. The dialog stays open with result
    // mrNone, and nothing is remembered.
    dialog.PressEnterIn(dialog.TLSPort());

    QCOMPARE(boxes.Texts(),
             QStringList{QStringLiteral("TCP Port cannot be the same as the TLS Port!")});
    QCOMPARE(boxes.Shown().at(0).Type, TMsgDlgType::Error);
    QCOMPARE(boxes.Shown().at(0).Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::OK});
    QVERIFY(dialog.Form->isVisible());
    QCOMPARE(dialog.Form->result(), mrNone);
    // The refused OK has not trimmed the address, so its leading blank is still shown.
    QCOMPARE(dialog.Shown(), Texts({" 10.0.0.9", "514", "6514", "6514"}));
    QCOMPARE(Remembered("NIC"), std::string());
    QCOMPARE(Remembered("TLSPort"), std::string());

    // Corrected, the same dialog accepts.
    TypeOver(dialog.TLSPort(), QStringLiteral("6515"));
    dialog.PressEnterIn(dialog.TLSPort());
    QCOMPARE(dialog.Form->result(), mrOk);
    // The count is still one: the corrected ports pass the check without another message.
    QCOMPARE(boxes.Shown().size(), 1);
}

void ListenerConfigEditTest::udpPortMayEqualTheOthers() {
    MessageBoxRecorder boxes;
    ListenerDialog dialog;
    QVERIFY(dialog.Active);
    // 5140 equals the default TLS port, yet no box appears, so the UDP port is not compared with
    // the others.
    TypeOver(dialog.UDPPort(), QStringLiteral("5140"));
    dialog.PressEnterIn(dialog.UDPPort());
    QCOMPARE(dialog.Form->result(), mrOk);
    QVERIFY(boxes.Shown().isEmpty());
}

void ListenerConfigEditTest::cancelChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close box") << "close";
}

void ListenerConfigEditTest::cancelChangesNothing() {
    QFETCH(QString, how);
    // Seeded values let the final checks show that the store keeps them rather than the typed
    // ones.
    RememberListener("10.1.1.1", "1", "2", "3");
    TListenerConfig record;
    ListenerDialog dialog(&record);
    QVERIFY(dialog.Active);
    TypeOver(dialog.IPAddress(), QStringLiteral("10.9.9.9"));
    TypeOver(dialog.TCPPort(), QStringLiteral("999"));
    // Escape, the Cancel button and closing the window are run as separate data rows, and each
    // must end with mrCancel.
    if (how == QLatin1String("Escape"))
        QTest::keyClick(dialog.TCPPort(), Qt::Key_Escape);
    else if (how == QLatin1String("Cancel"))
        QTest::mouseClick(dialog.Find<QPushButton>("btnCancel"), Qt::LeftButton);
    else
        dialog.Form->close();
    QCOMPARE(dialog.Form->result(), mrCancel);
    QCOMPARE(record.NIC(), std::string("127.0.0.1"));
    QCOMPARE(record.TCPPort(), 514);
    QCOMPARE(Remembered("NIC"), std::string("10.1.1.1"));
    QCOMPARE(Remembered("TCPPort"), std::string("2"));
}

void ListenerConfigEditTest::rememberedPortTexts_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Rows for parsing a remembered port. Text that does not fully parse, including an empty
    // value, falls back to the default 514. Leading blanks are accepted, and "$1F90" is read as
    // hexadecimal 0x1F90 = 8080. The out-of-range 70000 is shown unchanged. 4294967296 is 2^32,
    // one past the 32-bit range, so it also falls back to 514.
    QTest::newRow("not a number") << "abc"
                                  << "514";
    QTest::newRow("empty") << ""
                           << "514";
    QTest::newRow("trailing text") << "600x"
                                   << "514";
    QTest::newRow("leading blanks") << "  600"
                                    << "600";
    QTest::newRow("hexadecimal") << "$1F90"
                                 << "8080";
    QTest::newRow("out of range, shown as stored") << "70000"
                                                   << "70000";
    QTest::newRow("beyond 32 bits") << "4294967296"
                                    << "514";
}

void ListenerConfigEditTest::rememberedPortTexts() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The std::string temporary lives until the end of the full expression, so the c_str() pointer
    // stays valid for this call.
    RememberListener("", stored.toStdString().c_str(), "514", "5140");
    ListenerDialog dialog;
    QCOMPARE(dialog.UDPPort()->text(), shown);
}

void ListenerConfigEditTest::portsAreBroughtIntoRangeOnOk_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // Rows for the range 1 to 65535: an empty, zero or negative UDP port is stored as 1, and 99999
    // is stored as 65535.
    QTest::newRow("empty counts as the lower bound") << "" << 1;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-20" << 1;
    QTest::newRow("above 65535") << "99999" << 65535;
    QTest::newRow("in range") << "65535" << 65535;
}

// Enter leaves the focus where it is, so the dialog itself brings a typed number into range;
// the edit then shows what was stored.
void ListenerConfigEditTest::portsAreBroughtIntoRangeOnOk() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    ListenerDialog dialog;
    QVERIFY(dialog.Active);
    TypeOver(dialog.UDPPort(), typed);
    dialog.PressEnterIn(dialog.UDPPort());
    QCOMPARE(dialog.Form->result(), mrOk);
    QCOMPARE(int(dialog.Form->ListenerConfig().UDPPort()), stored);
    // After OK the edit is rewritten with the corrected value, for example "99999" then shows
    // "65535".
    QCOMPARE(dialog.UDPPort()->text(), QString::number(stored));
    QCOMPARE(Remembered("UDPPort"), std::to_string(stored));
}

void ListenerConfigEditTest::brokenStoreStillClosesWithOk() {
    // With the store broken, the dialog still opens on the defaults. OK still closes it and
    // returns the typed address, so a failure to remember does not block accepting.
    Sandbox().BreakStore();
    ListenerDialog dialog;
    QVERIFY(dialog.Active);
    QCOMPARE(dialog.Shown(), Texts({"", "514", "514", "5140"}));
    TypeOver(dialog.IPAddress(), QStringLiteral("10.0.0.5"));
    dialog.PressEnterIn(dialog.IPAddress());
    QCOMPARE(dialog.Form->result(), mrOk);
    QCOMPARE(dialog.Form->ListenerConfig().NIC(), std::string("10.0.0.5"));
}

void ListenerConfigEditTest::portReadFromTheFileIsKeptUnlessChanged_data() {
    QTest::addColumn<QString>("typed"); // empty: the edit is not touched
    QTest::addColumn<bool>("tabThrough");
    QTest::addColumn<int>("stored");
    // Rows: the file's 0 is kept when the edit is untouched, even if the focus passes through it.
    // A typed number is stored as typed, and a typed -3 is raised to 1.
    QTest::newRow("untouched") << QString() << false << 0;
    QTest::newRow("focus passes through") << QString() << true << 0;
    QTest::newRow("another number typed") << QStringLiteral("1514") << false << 1514;
    QTest::newRow("a number below the range typed") << QStringLiteral("-3") << true << 1;
}

// A file's listener without a UDP port (0) is below the edit's range; OK keeps it while the user
// leaves that edit alone.
void ListenerConfigEditTest::portReadFromTheFileIsKeptUnlessChanged() {
    QFETCH(QString, typed);
    QFETCH(bool, tabThrough);
    QFETCH(int, stored);
    TListenerConfig record;
    record.SetNIC("10.0.0.7");
    record.SetUDPPort(0);
    record.SetTCPPort(601);
    record.SetTLSPort(6514);
    ListenerDialog dialog(&record);
    QVERIFY(dialog.Active);
    QCOMPARE(dialog.UDPPort()->text(), QStringLiteral("0"));
    if (!typed.isEmpty())
        TypeOver(dialog.UDPPort(), typed);
    if (tabThrough) {
        // Focusing the edit and then pressing Tab moves the focus out of it, which makes the edit
        // correct its text when leaving. The untouched 0 survives this, while a typed -3 becomes
        // 1.
        dialog.UDPPort()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.UDPPort(), Qt::Key_Tab);
        QCOMPARE(dialog.UDPPort()->text(), QString::number(stored));
    }
    // OK is pressed from the address edit. The stored UDP port then shows that only an edited
    // value is brought into range: an untouched 0 stays 0.
    dialog.PressEnterIn(dialog.IPAddress());
    QCOMPARE(dialog.Form->result(), mrOk);
    QCOMPARE(int(dialog.Form->ListenerConfig().UDPPort()), stored);
    QCOMPARE(dialog.UDPPort()->text(), QString::number(stored));
    QCOMPARE(dialog.Form->ListenerConfig().TCPPort(), 601);
}

QTEST_MAIN(ListenerConfigEditTest)
#include "ListenerConfigEditTest.moc"
