/*
 * Drives the real main window in tests. The constructor builds it over a ConfigFolder's data
 * folder and waits until it is exposed. The other methods look up a child by object name through
 * Child, then either act on it with simulated mouse clicks and keys or read its table model.
 */
#include "support/MainWindowDriver.h"

#include "support/DialogKeys.h"
#include "support/GridTexts.h"
#include "ui/kit/RadioGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

MainWindowDriver::MainWindowDriver(const ConfigFolder& AFolder)
    : FWindow(std::make_unique<TfmConfigMain>(nullptr, AFolder.DataDir())) {
    FWindow->show();
    // A window that never appears would make every later click meaningless, so construction fails
    // here instead of in each test.
    if (!QTest::qWaitForWindowExposed(FWindow.get()))
        throw std::runtime_error("the main window was not shown");
}

MainWindowDriver::~MainWindowDriver() = default;

void MainWindowDriver::Click(const QString& AButtonName) const {
    QTest::mouseClick(&Child<QAbstractButton>(AButtonName), Qt::LeftButton);
}

void MainWindowDriver::TypeInto(const QString& AEditName, const QString& ATyped) const {
    TypeOver(&Child<QLineEdit>(AEditName), ATyped);
}

void MainWindowDriver::PickRadioItem(const QString& AGroupName, int AIndex) const {
    // A null button, as for an index that names no item, becomes an exception rather than a click
    // on nothing.
    QRadioButton* button = Child<TRadioGroup>(AGroupName).ItemButton(AIndex);
    if (button == nullptr)
        throw std::runtime_error("no such radio item");
    QTest::mouseClick(button, Qt::LeftButton);
}

void MainWindowDriver::PickNextLogLevel() const {
    auto& levels = Child<QComboBox>(QStringLiteral("cbLogLevel"));
    // The combo box takes focus first, so the Down key acts as a user's key press on the focused
    // control.
    levels.setFocus();
    QTest::keyClick(&levels, Qt::Key_Down);
}

QStringList MainWindowDriver::GridRows(const QString& AViewName) const {
    return RowTexts(*Child<QTableView>(AViewName).model());
}

QStringList MainWindowDriver::GridCaptions(const QString& AViewName) const {
    const QAbstractItemModel* model = Child<QTableView>(AViewName).model();
    QStringList captions;
    // One caption per column, in column order, from the horizontal header's display text.
    for (int column = 0; column < model->columnCount(); ++column)
        captions.append(model->headerData(column, Qt::Horizontal).toString());
    return captions;
}
