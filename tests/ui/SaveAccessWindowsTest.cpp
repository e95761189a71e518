// Who may save on Windows: a folder on the way to the file that others may change, or a file
// marked read-only, is named in the window's notice before anything is typed, and Save refuses
// it with what to do. The access lists are widened with the Windows API; Wine keeps them as
// Unix modes, which shows "everyone may change it" but not a list that lets others only add.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"

#include <QLabel>
#include <QTest>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

using namespace Qt::StringLiterals;

namespace {

// Gives Everyone full control of APath, as a careless installer might.
bool LetEveryoneChange(const QString& APath) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", SDDL_REVISION_1, &descriptor,
            nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    std::wstring path = APath.toStdWString();
    const DWORD error = ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                                DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                                nullptr);
    ::LocalFree(descriptor);
    return error == ERROR_SUCCESS;
}

QString Notice(const MainWindowDriver& AWindow) {
    const QLabel& notice = AWindow.Child<QLabel>(u"lbNotice"_s);
    return notice.isVisible() ? notice.text() : QString();
}

} // namespace

class SaveAccessWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void aFolderOthersMayChangeIsNamedAndRefused_data();
    void aFolderOthersMayChangeIsNamedAndRefused();
    void aReadOnlyFileIsNamedAndSaveSaysToClearTheAttribute();
};

void SaveAccessWindowsTest::aFolderOthersMayChangeIsNamedAndRefused_data() {
    QTest::addColumn<QString>("below"); // the folder widened, below the data folder
    QTest::newRow("the file's folder") << u"/Velmora/SyslogServer/Svc"_s;
    QTest::newRow("a folder above it") << u"/Velmora"_s;
}

void SaveAccessWindowsTest::aFolderOthersMayChangeIsNamedAndRefused() {
    QFETCH(QString, below);
    ConfigFolder folder;
    const QByteArray before = FixtureBytes(u"svcConfig-full.json"_s);
    folder.WriteConfig(before);
    QVERIFY(LetEveryoneChange(QString::fromStdString(folder.DataDir()) + below));
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    const QString notice = Notice(window);
    QVERIFY2(notice.startsWith(u"Changes cannot be saved: "_s), qPrintable(notice));
    QVERIFY2(notice.contains(below.section(u'/', -1)), qPrintable(notice));
    QVERIFY2(notice.contains(u"who is not an administrator"_s), qPrintable(notice));
    QVERIFY2(window.Child<QLabel>(u"lbNotice"_s).toolTip().contains(u"icacls"_s),
             qPrintable(window.Child<QLabel>(u"lbNotice"_s).toolTip()));

    window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);
    window.Click(u"btnSave"_s);
    QCOMPARE(boxes.Shown().size(), 1);
    const TShownMessage& error = boxes.Shown().first();
    QCOMPARE(error.Type, TMsgDlgType::Error);
    QVERIFY2(error.Text.contains(below.section(u'/', -1)), qPrintable(error.Text));
    QVERIFY2(error.Text.contains(u"icacls"_s), qPrintable(error.Text));
    QCOMPARE(folder.ReadConfig(), before);
}

void SaveAccessWindowsTest::aReadOnlyFileIsNamedAndSaveSaysToClearTheAttribute() {
    ConfigFolder folder;
    const QByteArray before = FixtureBytes(u"svcConfig-full.json"_s);
    folder.WriteConfig(before);
    const std::wstring file = folder.ConfigPath().toStdWString();
    QVERIFY(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    {
        MainWindowDriver window(folder);
        QVERIFY2(Notice(window).startsWith(u"Changes cannot be saved: "_s), qPrintable(Notice(window)));
        QVERIFY(window.Child<QLabel>(u"lbNotice"_s).toolTip().contains(u"read-only"_s));
        window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);
        window.Click(u"btnSave"_s);
    }
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Error);
    QVERIFY2(boxes.Shown().first().Text.contains(u"clear its read-only attribute"_s),
             qPrintable(boxes.Shown().first().Text));
    QCOMPARE(folder.ReadConfig(), before);
}

KORVEX_QTEST_MAIN(SaveAccessWindowsTest)
#include "SaveAccessWindowsTest.moc"
