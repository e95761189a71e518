/*
 * Tests TfmBaseModalForm through TTestModalForm, a subclass that puts two line edits into the
 * base's group box and counts its ValidateInput calls, answering with Accept. Each test builds a
 * form, shows it and waits until it is active, then drives it with QTest key and mouse events and
 * checks Validations, result() and visibility. The _data functions give rows for the data-driven
 * tests. The last tests run the form through ShowModal, in the real modal loop and with a dialog
 * driver installed, and check its placement over a registered main window.
 */
#include "ui/BaseModalForm.h"

#include "ui/kit/MainWindow.h"
#include "ui/kit/ModalDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A concrete dialog with two fields whose validation the test decides and counts.
class TTestModalForm final : public TfmBaseModalForm {
public:
    // The fields are children of gbModal, the base's group box, which frameIsFixedWithCloseBoxOnly
    // expects at 300 by 93.
    explicit TTestModalForm(QWidget* AOwner = nullptr) : TfmBaseModalForm(AOwner) {
        FFirst = new QLineEdit(gbModal());
        FFirst->setObjectName(QStringLiteral("ebFirst"));
        FFirst->setGeometry(8, 24, 100, 26);
        FSecond = new QLineEdit(gbModal());
        FSecond->setObjectName(QStringLiteral("ebSecond"));
        FSecond->setGeometry(120, 24, 100, 26);
        setWindowTitle(QStringLiteral("Test"));
        // The size that frameIsFixedWithCloseBoxOnly checks and from which its strip and panel
        // positions follow.
        SetClientSize(300, 120);
        // Called once both fields exist; the tab-order test expects focus to go from ebSecond to
        // btnOK and then btnCancel.
        PlaceButtonsAfter(FSecond);
    }

    QLineEdit* First() const { return FFirst; }
    QLineEdit* Second() const { return FSecond; }
    // Reads the base's FLanguageID; enterFromAnyFieldIsOk expects it to stay 0 after OK.
    int LanguageID() const { return FLanguageID; }

    // What ValidateInput answers; a test sets it false to make OK refuse and keep the dialog open.
    bool Accept = true;
    int Validations = 0;

protected:
    // Counts every call, so a test can tell that OK validated once and that each cancel path
    // validated never.
    bool ValidateInput() override {
        ++Validations;
        return Accept;
    }

private:
    QLineEdit* FFirst;
    QLineEdit* FSecond;
};

// Finds the button by object name; the result is null when the form has no such button.
QPushButton* Button(const QWidget& AForm, const char* AName) {
    return AForm.findChild<QPushButton*>(QString::fromLatin1(AName));
}

} // namespace

class BaseModalFormTest : public QObject {
    Q_OBJECT

private slots:
    void enterFromAnyFieldIsOk_data();
    void enterFromAnyFieldIsOk();
    void refusedOkKeepsTheDialogOpenAsTyped();
    void cancelEndsWithoutValidation_data();
    void cancelEndsWithoutValidation();
    void accessKeyOfOk();
    void fieldsComeBeforeTheButtonsInTabOrder();
    void keysOfAnotherWindowAreNotTheDialogs();
    void frameIsFixedWithCloseBoxOnly();
    void realModalLoopReturnsTheResult();
    void driverThatLeavesTheDialogOpenGetsCancel();
    void centredOverTheMainWindowWithoutOwner();

private:
    static void Show(TTestModalForm& AForm);
};

// A failed QVERIFY here returns from Show only; the failure is recorded, but the calling test goes
// on with a form that may not be active.
void BaseModalFormTest::Show(TTestModalForm& AForm) {
    AForm.show();
    QVERIFY(QTest::qWaitForWindowActive(&AForm));
}

void BaseModalFormTest::enterFromAnyFieldIsOk_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each row: the object name of the widget to focus, the key and its modifiers, stored as int
    // columns.
    QTest::newRow("Enter in the first field")
        << "ebFirst" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Shift+Enter") << "ebSecond" << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter") << "ebSecond" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("keypad Enter") << "ebFirst" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Enter on OK") << "btnOK" << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Even with btnCancel focused, Return is expected to give mrOk, so Return must not press the
    // focused button.
    QTest::newRow("Enter on Cancel is still OK")
        << "btnCancel" << int(Qt::Key_Return) << int(Qt::NoModifier);
}

void BaseModalFormTest::enterFromAnyFieldIsOk() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TTestModalForm form;
    Show(form);
    auto* target = form.findChild<QWidget*>(focused);
    QVERIFY(target != nullptr);
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    // Exactly one validation, then mrOk with the dialog hidden, whichever row sent the key.
    QCOMPARE(form.Validations, 1);
    QCOMPARE(form.result(), mrOk);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.LanguageID(), 0);
}

void BaseModalFormTest::refusedOkKeepsTheDialogOpenAsTyped() {
    TTestModalForm form;
    form.Accept = false;
    Show(form);
    form.First()->setFocus();
    QTest::keyClicks(form.First(), QStringLiteral("typed"));
    // A refused Enter leaves focus in the field it came from and keeps the typed text.
    QTest::keyClick(form.First(), Qt::Key_Return);
    QCOMPARE(form.Validations, 1);
    QVERIFY(form.First()->hasFocus());
    // A click on OK validates again (2) and is refused again, so the result stays mrNone.
    QTest::mouseClick(Button(form, "btnOK"), Qt::LeftButton);
    QCOMPARE(form.Validations, 2);
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), mrNone);
    QCOMPARE(form.First()->text(), QStringLiteral("typed"));

    // With Accept true the third validation lets OK close the dialog.
    form.Accept = true;
    QTest::mouseClick(Button(form, "btnOK"), Qt::LeftButton);
    QCOMPARE(form.Validations, 3);
    QCOMPARE(form.result(), mrOk);
    QVERIFY(!form.isVisible());
}

void BaseModalFormTest::cancelEndsWithoutValidation_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Shift+Escape") << "Shift+Escape";
    QTest::newRow("Cancel clicked") << "click";
    QTest::newRow("Alt+C") << "Alt+C";
    QTest::newRow("close box") << "close";
}

void BaseModalFormTest::cancelEndsWithoutValidation() {
    QFETCH(QString, how);
    TTestModalForm form;
    Show(form);
    form.Second()->setFocus();
    // Five ways to cancel, one per data row; "close" asks the window to close as its close box
    // would.
    if (how == QLatin1String("Escape"))
        QTest::keyClick(form.Second(), Qt::Key_Escape);
    else if (how == QLatin1String("Shift+Escape"))
        QTest::keyClick(form.Second(), Qt::Key_Escape, Qt::ShiftModifier);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(Button(form, "btnCancel"), Qt::LeftButton);
    else if (how == QLatin1String("Alt+C"))
        QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    else
        QVERIFY(form.close());
    // An access key presses its button with a short visible delay.
    QTRY_COMPARE(form.result(), mrCancel);
    // No cancel path may call ValidateInput.
    QCOMPARE(form.Validations, 0);
    QVERIFY(!form.isVisible());
}

void BaseModalFormTest::accessKeyOfOk() {
    TTestModalForm form;
    Show(form);
    form.First()->setFocus();
    // Alt+O presses OK, which validates once; QTRY_COMPARE waits out the access key's visible
    // delay.
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(form.result(), mrOk);
    QCOMPARE(form.Validations, 1);
}

void BaseModalFormTest::fieldsComeBeforeTheButtonsInTabOrder() {
    TTestModalForm form;
    Show(form);
    // On show the first field has focus.
    QCOMPARE(QApplication::focusWidget(), form.First());
    // Tab from ebFirst goes ebSecond, btnOK, btnCancel and wraps back to ebFirst.
    const QStringList expected{QStringLiteral("ebSecond"), QStringLiteral("btnOK"),
                               QStringLiteral("btnCancel"), QStringLiteral("ebFirst")};
    for (const QString& name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
}

void BaseModalFormTest::keysOfAnotherWindowAreNotTheDialogs() {
    TTestModalForm form;
    Show(form);
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Return and Escape sent to another window must leave the dialog open, unvalidated and without
    // a result.
    QTest::keyClick(&other, Qt::Key_Return);
    QTest::keyClick(&other, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(form.Validations, 0);
    QCOMPARE(form.result(), mrNone);
}

void BaseModalFormTest::frameIsFixedWithCloseBoxOnly() {
    TTestModalForm form;
    Show(form);
    QCOMPARE(form.size(), QSize(300, 120));
    // Equal minimum and maximum sizes mean the frame cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form.isModal());

    // The button strip: 27 px at the bottom, OK and Cancel in a 230 px panel at its right end.
    const auto* strip = form.findChild<QWidget*>(QStringLiteral("pnBottom"));
    const auto* buttons = form.findChild<QWidget*>(QStringLiteral("pnOKCancel"));
    // The strip starts at y 93 = 120 − 27; the panel at x 70 = 300 − 230. OK sits at 6, 107 wide;
    // Cancel at 119 = 6 + 107 + 6.
    QCOMPARE(strip->geometry(), QRect(0, 93, 300, 27));
    QCOMPARE(buttons->geometry(), QRect(70, 0, 230, 27));
    QCOMPARE(Button(form, "btnOK")->geometry().topLeft(), QPoint(6, 2));
    QCOMPARE(Button(form, "btnOK")->width(), 107);
    QCOMPARE(Button(form, "btnCancel")->geometry().topLeft(), QPoint(119, 2));
    QCOMPARE(Button(form, "btnCancel")->width(), 107);
    QVERIFY(!Button(form, "btnOK")->isDefault() && !Button(form, "btnOK")->autoDefault());
    QVERIFY(!Button(form, "btnCancel")->isDefault() && !Button(form, "btnCancel")->autoDefault());
    QCOMPARE(form.findChild<QGroupBox*>(QStringLiteral("gbModal"))->geometry(),
             QRect(0, 0, 300, 93));
}

void BaseModalFormTest::realModalLoopReturnsTheResult() {
    TTestModalForm form;
    bool seen = false;
    // A zero-delay single shot runs once ShowModal's loop handles events; it checks that the form
    // is the active modal widget, then Escape ends the loop.
    QTimer::singleShot(0, this, [&] {
        seen = QApplication::activeModalWidget() == &form;
        QTest::keyClick(form.First(), Qt::Key_Escape);
    });
    // ShowModal returns the code the dialog ended with, here the one Escape gave.
    QCOMPARE(ShowModal(form), mrCancel);
    QVERIFY(seen);
}

void BaseModalFormTest::driverThatLeavesTheDialogOpenGetsCancel() {
    // SetModalDialogDriver returns the driver it replaces; this driver checks the dialog and
    // returns without closing it.
    const TModalDialogDriver previous = SetModalDialogDriver([](QDialog& ADialog) {
        QVERIFY(ADialog.isVisible());
        QVERIFY(ADialog.isModal());
    });
    TTestModalForm form;
    const int result = ShowModal(form);
    // Restored before the checks, since a failing QCOMPARE returns from the test and would leave
    // this driver in place for the tests after it.
    SetModalDialogDriver(previous);
    QCOMPARE(result, mrCancel);
    QCOMPARE(form.Validations, 0);
    QVERIFY(!form.isVisible());
}

void BaseModalFormTest::centredOverTheMainWindowWithoutOwner() {
    QMainWindow main;
    // Registered as the program's window registers itself.
    const TRegisteredMainWindow registration(main);
    main.setGeometry(200, 150, 800, 500);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TTestModalForm form;
    Show(form);
    // Within the width of a window frame, which is known only once the window is shown.
    const QPoint offset = form.geometry().center() - main.geometry().center();
    // A Manhattan distance of 8 px allows for the frame's difference between the two windows.
    QVERIFY2(offset.manhattanLength() <= 8,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

// QTEST_MAIN creates the QApplication that the widgets need; the .moc include compiles the
// Q_OBJECT class declared in this file.
QTEST_MAIN(BaseModalFormTest)
#include "BaseModalFormTest.moc"
