/*
 * Drives the file-sink dialog as a user would and checks its layout, tab order, refusals, result
 * and remembered values. FileSinkDialog wraps a shown TfmFileSinkConfigEdit with typed lookups of
 * its edits and the folder button. Remembered reads and writes the values stored under
 * "FileConfigEdit": a new sink starts from them, and OK stores them. MessageBoxRecorder records
 * the boxes shown, and FolderChooserAnswer answers the folder chooser. Each test can then press
 * keys, click, and compare the fields, result and stored values.
 */
#include "ui/FileSinkConfigEdit.h"

#include "config/ServerConfig.h"
#include "support/ControlPlacement.h"
#include "support/DialogKeys.h"
#include "support/EditorDialogTest.h"
#include "support/FolderChooserAnswer.h"
#include "support/MessageBoxRecorder.h"
#include "ui/kit/NumericEdit.h"
#include "util/Utilities.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Read by key, as in Remembered("Dir"). Tests set it before a dialog opens to fix its starting
// values.
const RememberedForm Remembered("FileConfigEdit");

// Stores Dir, Size and Retention only; no Name.
void RememberFileSink(const char* ADir, const char* ASize, const char* ARetention) {
    Remembered.Set({{"Dir", ADir}, {"Size", ASize}, {"Retention", ARetention}});
}

// The dialog, shown and active, with typed access to its controls.
class FileSinkDialog : public ShownDialog<TfmFileSinkConfigEdit> {
public:
    // Null opens the dialog for a new sink; a record opens it for editing.
    explicit FileSinkDialog(const TFileSinkConfig* AConfig = nullptr) : ShownDialog(AConfig) {}
    QLineEdit* Name() const { return Find<QLineEdit>("ebName"); }
    QLineEdit* Directory() const { return Find<QLineEdit>("ebDirectory"); }
    // The folder button at the right end of the directory edit.
    QToolButton* FolderButton() const {
        // Looks among the objects the action is attached to for the first QToolButton, and returns
        // null when there is none.
        const auto* browse = Find<QAction>("actBrowseForFolder");
        for (QObject* object : browse->associatedObjects())
            if (auto* button = qobject_cast<QToolButton*>(object))
                return button;
        return nullptr;
    }
    TNumericEdit* FileSize() const { return Find<TNumericEdit>("neFileSize"); }
    TNumericEdit* Retention() const { return Find<TNumericEdit>("neFileRetention"); }
    QStringList Shown() const {
        // Order: name, directory, size, retention. The Texts lists in the tests follow it.
        return {Name()->text(), Directory()->text(), FileSize()->text(), Retention()->text()};
    }
    // Picks AFolder with the folder button, as a user would.
    void ChooseFolder(const QString& AFolder) const {
        // Lives only for this click, so only the chooser that click opens receives AFolder.
        FolderChooserAnswer answer(AFolder);
        QTest::mouseClick(FolderButton(), Qt::LeftButton);
    }
};

TFileSinkConfig MakeSink(const char* AName, const char* ADirectory, int32_t ASize,
                         int32_t ARetention) {
    TFileSinkConfig sink;
    sink.SetName(AName);
    sink.SetDirectory(ADirectory);
    sink.SetFileSizeKb(ASize);
    sink.SetRetentionDays(ARetention);
    return sink;
}

} // namespace

class FileSinkConfigEditTest : public EditorDialogTest {
    Q_OBJECT

private slots:
    void layoutAndCaptions_data();
    void layoutAndCaptions();
    void tabOrderRunsThroughTheFieldsThenTheButtons();
    void firstUseStartsFromDefaults();
    void directoryCannotBeTyped();
    void refusalsComeOneAtATimeInOrder_data();
    void refusalsComeOneAtATimeInOrder();
    void nameThenDirectoryAreAskedForInTurn();
    void okOnANewSinkRemembersAllButTheName();
    void editShowsTheRecordAndOkRemembersIt();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void rememberedNumberTexts();
    void folderChooserStartsAtTheShownFolder_data();
    void folderChooserStartsAtTheShownFolder();
    void cancelledFolderChooserChangesNothing();
    void folderButtonWorksFromTheKeyboard();
    void staleDirectoryIsAcceptedOnOk();
};

void FileSinkConfigEditTest::layoutAndCaptions_data() {
    QTest::addColumn<QString>("name");
    // A zero size means a label is checked for position only.
    QTest::addColumn<QRect>("geometry"); // within gbModal; a label's size is its own
    QTest::addColumn<QString>("caption");
    QTest::newRow("RzLabel2") << "RzLabel2" << QRect(8, 24, 0, 0) << "Name";
    QTest::newRow("ebName") << "ebName" << QRect(8, 48, 161, 26) << "";
    QTest::newRow("RzLabel1") << "RzLabel1" << QRect(192, 24, 0, 0) << "Directory";
    QTest::newRow("ebDirectory") << "ebDirectory" << QRect(192, 48, 393, 26) << "";
    QTest::newRow("RzLabel3") << "RzLabel3" << QRect(8, 88, 0, 0) << "Max File Size (Kb)";
    QTest::newRow("neFileSize") << "neFileSize" << QRect(8, 112, 109, 26) << "";
    QTest::newRow("RzLabel4") << "RzLabel4" << QRect(192, 88, 0, 0) << "File Retention (Days)";
    QTest::newRow("neFileRetention") << "neFileRetention" << QRect(192, 112, 109, 26) << "";
}

void FileSinkConfigEditTest::layoutAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    FileSinkDialog dialog;
    // Every row also checks the form's title and size and the group's title and size.
    QCOMPARE(dialog.Form->windowTitle(), QStringLiteral("File Sink Config Edit"));
    QCOMPARE(dialog.Form->size(), QSize(590, 183));
    auto* group = dialog.Find<QGroupBox>("gbModal");
    QCOMPARE(group->title(), QStringLiteral("Config Detail"));
    QCOMPARE(group->size(), QSize(590, 156));

    VerifyControlPlacement(*group, dialog.Find<QWidget>(name.toLatin1().constData()), geometry,
                           caption);
}

void FileSinkConfigEditTest::tabOrderRunsThroughTheFieldsThenTheButtons() {
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    QVERIFY(dialog.Name()->hasFocus());
    // Six tabs from the name edit come back to it, so the cycle has six stops.
    QCOMPARE(TabSequence(6), Texts({QStringLiteral("ebDirectory"), QStringLiteral("neFileSize"),
                                    QStringLiteral("neFileRetention"), QStringLiteral("btnOK"),
                                    QStringLiteral("btnCancel"), QStringLiteral("ebName")}));
}

void FileSinkConfigEditTest::firstUseStartsFromDefaults() {
    FileSinkDialog dialog;
    // Nothing is remembered, so the name and directory are empty and the numbers are 1024 and 7.
    QCOMPARE(dialog.Shown(),
             Texts({QString(), QString(), QStringLiteral("1024"), QStringLiteral("7")}));
}

void FileSinkConfigEditTest::directoryCannotBeTyped() {
    RememberFileSink("/var/log/collector", "1024", "7");
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    QVERIFY(dialog.Directory()->isReadOnly());
    // Neither typing nor Backspace changes the read-only directory.
    TypeOver(dialog.Directory(), QStringLiteral("/tmp"));
    QTest::keyClick(dialog.Directory(), Qt::Key_Backspace);
    QCOMPARE(dialog.Directory()->text(), QStringLiteral("/var/log/collector"));
    QVERIFY(dialog.FolderButton()->isVisible());
    QVERIFY(dialog.FolderButton()->isEnabled());
    const QRect button = dialog.FolderButton()->geometry();
    // The button sits inside the edit, in its right half, at most 24 pixels wide.
    QVERIFY(button.width() > 0 && button.width() <= 24);
    QVERIFY(button.right() < dialog.Directory()->width());
    QVERIFY(button.left() > dialog.Directory()->width() / 2);
    QCOMPARE(dialog.FolderButton()->toolTip(), QStringLiteral("Browse For Folder (F4)"));
}

void FileSinkConfigEditTest::refusalsComeOneAtATimeInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("retention");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sizeShown");
    QTest::addColumn<QString>("retentionShown");
    const QString dir = QStringLiteral("/var/log/collector");
    // Each row breaks rules in the order name, directory, size, retention, and only the first
    // failing rule is reported.
    QTest::newRow("nothing given") << ""
                                   << ""
                                   << "0"
                                   << "0"
                                   << "You must have a name."
                                   << "0"
                                   << "0";
    // A name of only spaces counts as no name.
    QTest::newRow("blank name") << "   " << dir << "1"
                                << "1"
                                << "You must have a name."
                                << "1"
                                << "1";
    QTest::newRow("no directory") << "main"
                                  << ""
                                  << "0"
                                  << "0"
                                  << "You must have a directory."
                                  << "0"
                                  << "0";
    QTest::newRow("zero size") << "main" << dir << "0"
                               << "0"
                               << "You must have a non zero file size."
                               << "0"
                               << "0";
    // -5 is refused like 0 and stays shown as typed.
    QTest::newRow("negative size") << "main" << dir << "-5"
                                   << "7"
                                   << "You must have a non zero file size."
                                   << "-5"
                                   << "7";
    // An empty size is shown as 0 after the refusal.
    QTest::newRow("empty size counts as 0") << "main" << dir << ""
                                            << "7"
                                            << "You must have a non zero file size."
                                            << "0"
                                            << "7";
    QTest::newRow("zero retention") << "main" << dir << "1"
                                    << "0"
                                    << "You must have a non zero retention."
                                    << "1"
                                    << "0";
    QTest::newRow("empty retention counts as 0") << "main" << dir << "1"
                                                 << ""
                                                 << "You must have a non zero retention."
                                                 << "1"
                                                 << "0";
}

void FileSinkConfigEditTest::refusalsComeOneAtATimeInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, directory);
    QFETCH(QString, size);
    QFETCH(QString, retention);
    QFETCH(QString, message);
    QFETCH(QString, sizeShown);
    QFETCH(QString, retentionShown);
    MessageBoxRecorder boxes;
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    // The directory can only come from the chooser, since typing is blocked.
    if (!directory.isEmpty())
        dialog.ChooseFolder(directory);
    TypeOver(dialog.FileSize(), size);
    TypeOver(dialog.Retention(), retention);
    TypeOver(dialog.Name(), name);
    // Return in the name edit tries OK.
    QTest::keyClick(dialog.Name(), Qt::Key_Return);

    QCOMPARE(boxes.Texts(), QStringList{message});
    QCOMPARE(boxes.Shown().at(0).Type, TMsgDlgType::Error);
    QCOMPARE(boxes.Shown().at(0).Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::OK});
    QVERIFY(dialog.Form->isVisible());
    // After a refusal the dialog stays open with no result, and nothing is remembered.
    QCOMPARE(dialog.Form->result(), mrNone);
    QCOMPARE(dialog.Shown(), Texts({name, directory, sizeShown, retentionShown}));
    QCOMPARE(Remembered("Dir"), std::string());
    QCOMPARE(Remembered("Size"), std::string());
}

void FileSinkConfigEditTest::nameThenDirectoryAreAskedForInTurn() {
    MessageBoxRecorder boxes;
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    // Return with no name refuses with the name message.
    QTest::keyClick(dialog.Name(), Qt::Key_Return);
    TypeOver(dialog.Name(), QStringLiteral("main"));
    // With a name but no folder, the directory message follows.
    QTest::keyClick(dialog.Name(), Qt::Key_Return);
    dialog.ChooseFolder(QStringLiteral("/var/log/collector"));
    QTest::keyClick(dialog.Name(), Qt::Key_Return);
    QCOMPARE(boxes.Texts(), (QStringList{QStringLiteral("You must have a name."),
                                         QStringLiteral("You must have a directory.")}));
    // With both given, OK is taken and two boxes were shown in all.
    QCOMPARE(dialog.Form->result(), mrOk);
}

void FileSinkConfigEditTest::okOnANewSinkRemembersAllButTheName() {
    {
        FileSinkDialog dialog;
        QVERIFY(dialog.Active);
        // The spaces around the name are trimmed in the result.
        TypeOver(dialog.Name(), QStringLiteral("  main "));
        dialog.ChooseFolder(QStringLiteral("/var/log/collector"));
        TypeOver(dialog.FileSize(), QStringLiteral("2048"));
        TypeOver(dialog.Retention(), QStringLiteral("30"));
        QTest::keyClick(dialog.Retention(), Qt::Key_Return);
        QCOMPARE(dialog.Form->result(), mrOk);
        const TFileSinkConfig& sink = dialog.Form->Config();
        QCOMPARE(sink.Name(), std::string("main"));
        QCOMPARE(sink.Directory(), std::string("/var/log/collector"));
        QCOMPARE(sink.FileSizeKb(), 2048);
        QCOMPARE(sink.RetentionDays(), 30);
    }
    // Checked after the dialog is gone: everything but the name was stored.
    QCOMPARE(Remembered("Dir"), std::string("/var/log/collector"));
    QCOMPARE(Remembered("Size"), std::string("2048"));
    QCOMPARE(Remembered("Retention"), std::string("30"));
    QCOMPARE(Remembered("Name"), std::string());

    FileSinkDialog next;
    // The next new sink starts from the stored values with an empty name.
    QCOMPARE(next.Shown(), Texts({QString(), QStringLiteral("/var/log/collector"),
                                  QStringLiteral("2048"), QStringLiteral("30")}));
}

void FileSinkConfigEditTest::editShowsTheRecordAndOkRemembersIt() {
    RememberFileSink("/srv/old", "1", "1");
    const TFileSinkConfig record = MakeSink("archive", "/srv/archive", 4096, 90);
    {
        FileSinkDialog dialog(&record);
        QVERIFY(dialog.Active);
        QCOMPARE(dialog.Shown(), Texts({QStringLiteral("archive"), QStringLiteral("/srv/archive"),
                                        QStringLiteral("4096"), QStringLiteral("90")}));
        TypeOver(dialog.Retention(), QStringLiteral("60"));
        QTest::mouseClick(dialog.Find<QPushButton>("btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.Form->result(), mrOk);
        QCOMPARE(dialog.Form->Config().RetentionDays(), 60);
        QCOMPARE(dialog.Form->Config().Name(), std::string("archive"));
    }
    QCOMPARE(record.RetentionDays(), 90); // the caller's record is only read
    // The edited record's values replaced the /srv/old ones stored before.
    QCOMPARE(Remembered("Dir"), std::string("/srv/archive"));
    QCOMPARE(Remembered("Size"), std::string("4096"));
    QCOMPARE(Remembered("Retention"), std::string("60"));

    FileSinkDialog next;
    QCOMPARE(next.Shown(), Texts({QString(), QStringLiteral("/srv/archive"), QStringLiteral("4096"),
                                  QStringLiteral("60")}));
}

void FileSinkConfigEditTest::cancelChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Alt+C") << "Alt+C";
    QTest::newRow("close box") << "close";
}

void FileSinkConfigEditTest::cancelChangesNothing() {
    QFETCH(QString, how);
    RememberFileSink("/srv/old", "1", "1");
    const TFileSinkConfig record = MakeSink("archive", "/srv/archive", 4096, 90);
    FileSinkDialog dialog(&record);
    QVERIFY(dialog.Active);
    TypeOver(dialog.Name(), QStringLiteral("renamed"));
    TypeOver(dialog.FileSize(), QStringLiteral("1"));
    // Four ways to cancel: Escape, the Cancel button, its Alt+C key, and closing the form.
    if (how == QLatin1String("Escape"))
        QTest::keyClick(dialog.FileSize(), Qt::Key_Escape);
    else if (how == QLatin1String("Cancel"))
        QTest::mouseClick(dialog.Find<QPushButton>("btnCancel"), Qt::LeftButton);
    else if (how == QLatin1String("Alt+C"))
        QTest::keyClick(dialog.Form.get(), Qt::Key_C, Qt::AltModifier);
    else
        dialog.Form->close();
    // QTRY polls until the result is set.
    QTRY_COMPARE(dialog.Form->result(), mrCancel);
    QCOMPARE(record.Name(), std::string("archive"));
    QCOMPARE(record.FileSizeKb(), 4096);
    // Nothing is stored on cancel, even after a record was shown.
    QCOMPARE(Remembered("Dir"), std::string("/srv/old"));
    QCOMPARE(Remembered("Size"), std::string("1"));
}

void FileSinkConfigEditTest::rememberedNumberTexts() {
    // "lots" cannot be read as a number, so the default 1024 is shown. "0x1E" is read as
    // hexadecimal, giving 30.
    RememberFileSink("/srv/logs", "lots", "0x1E");
    FileSinkDialog dialog;
    QCOMPARE(dialog.Shown(), Texts({QString(), QStringLiteral("/srv/logs"), QStringLiteral("1024"),
                                    QStringLiteral("30")}));
}

void FileSinkConfigEditTest::folderChooserStartsAtTheShownFolder_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing folder") << true;
    QTest::newRow("folder gone") << false;
}

void FileSinkConfigEditTest::folderChooserStartsAtTheShownFolder() {
    QFETCH(bool, exists);
    QTemporaryDir folders;
    // In the gone row the shown folder does not exist.
    const QString shown = exists ? folders.path() : folders.filePath(QStringLiteral("gone"));
    const QString chosen = folders.filePath(QStringLiteral("chosen"));
    RememberFileSink(shown.toStdString().c_str(), "1024", "7");
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    FolderChooserAnswer answer(chosen);
    QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
    QCOMPARE(answer.Prompts, QStringList{QStringLiteral("Browse For Folder")});
    // The chooser starts at the shown folder only when it exists; otherwise its start is empty.
    QCOMPARE(answer.Starts, QStringList{exists ? shown : QString()});
    // The chosen path is taken as returned.
    QCOMPARE(dialog.Directory()->text(), chosen);
}

void FileSinkConfigEditTest::cancelledFolderChooserChangesNothing() {
    RememberFileSink("/srv/logs", "1024", "7");
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    // No answer stands for a cancelled chooser.
    FolderChooserAnswer answer(std::nullopt);
    QTest::mouseClick(dialog.FolderButton(), Qt::LeftButton);
    // The chooser was opened once, and the directory is left as it was.
    QCOMPARE(answer.Prompts.size(), 1);
    QCOMPARE(dialog.Directory()->text(), QStringLiteral("/srv/logs"));
}

void FileSinkConfigEditTest::folderButtonWorksFromTheKeyboard() {
    FileSinkDialog dialog;
    QVERIFY(dialog.Active);
    // The folder keys are pressed with focus in the directory edit.
    QTest::keyClick(dialog.Name(), Qt::Key_Tab);
    QVERIFY(dialog.Directory()->hasFocus());
    {
        FolderChooserAnswer answer(QStringLiteral("/srv/a"));
        // F4 opens the chooser; each answer is scoped to one key press.
        QTest::keyClick(dialog.Directory(), Qt::Key_F4);
    }
    QCOMPARE(dialog.Directory()->text(), QStringLiteral("/srv/a"));
    {
        FolderChooserAnswer answer(QStringLiteral("/srv/b"));
        // Alt+Down opens it too.
        QTest::keyClick(dialog.Directory(), Qt::Key_Down, Qt::AltModifier);
    }
    QCOMPARE(dialog.Directory()->text(), QStringLiteral("/srv/b"));
    {
        // The keypad's arrow: Qt marks it with the keypad modifier.
        FolderChooserAnswer answer(QStringLiteral("/srv/c"));
        QTest::keyClick(dialog.Directory(), Qt::Key_Down, Qt::AltModifier | Qt::KeypadModifier);
    }
    QCOMPARE(dialog.Directory()->text(), QStringLiteral("/srv/c"));
}

void FileSinkConfigEditTest::staleDirectoryIsAcceptedOnOk() {
    const TFileSinkConfig record = MakeSink("old", "/no/such/folder/anywhere", 10, 2);
    FileSinkDialog dialog(&record);
    QVERIFY(dialog.Active);
    // The directory is not checked for existence, so OK is accepted.
    QTest::keyClick(dialog.Name(), Qt::Key_Return);
    QCOMPARE(dialog.Form->result(), mrOk);
    QCOMPARE(dialog.Form->Config().Directory(), std::string("/no/such/folder/anywhere"));
}

QTEST_MAIN(FileSinkConfigEditTest)
#include "FileSinkConfigEditTest.moc"
