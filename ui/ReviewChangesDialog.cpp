/*
 * Shows the dialog listing what Save would change, and formats the same lines for a message. With
 * changes, the heading counts them and the list holds one item each. With none, the list is hidden
 * and the dialog shrinks to its heading. ChangeLinesText bullets up to AMax lines and counts the
 * rest.
 */
#include "ui/ReviewChangesDialog.h"

#include "ui_ReviewChangesDialog.h"

#include <QPushButton>

#include <algorithm>

namespace {

const char* const CNoChanges = "Save changes nothing in the file.";

} // namespace

TfmReviewChanges::TfmReviewChanges(QWidget* AOwner, const std::string& APath,
                                   const std::vector<std::string>& ALines)
    : QDialog(AOwner), ui(std::make_unique<Ui::TfmReviewChanges>()) {
    ui->setupUi(this);
    const QString path = QString::fromStdString(APath);
    if (ALines.empty()) {
        ui->lbHeading->setText(QStringLiteral("%1\n%2").arg(path, QString::fromLatin1(CNoChanges)));
    } else {
        ui->lbHeading->setText(
            (ALines.size() == 1 ? QStringLiteral("this change")
                                : QStringLiteral("these %1 changes").arg(ALines.size()))
                .prepend(QStringLiteral("Save would make "))
                .append(QStringLiteral(" to %1 as it is on disk now:").arg(path)));
        for (const std::string& line : ALines)
            ui->lbxChanges->addItem(QString::fromStdString(line));
    }
    // Nothing to list: the dialog is just its line of text.
    if (ALines.empty()) {
        ui->lbxChanges->hide();
        ui->lbHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Lifts the minimum size so adjustSize can shrink the dialog to the single label.
        setMinimumSize(0, 0);
        adjustSize();
    }
    connect(ui->bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->bbButtons->button(QDialogButtonBox::Close)->setDefault(true);
}

TfmReviewChanges::~TfmReviewChanges() = default;

QString ChangeLinesText(const std::vector<std::string>& ALines, size_t AMax) {
    if (ALines.empty())
        return QString::fromLatin1(CNoChanges);
    QString text;
    const size_t shown = std::min(ALines.size(), AMax);
    for (size_t i = 0; i < shown; ++i)
        text += QStringLiteral("\u2022 ") + QString::fromStdString(ALines[i]) + QLatin1Char('\n');
    if (shown < ALines.size())
        text += QStringLiteral("and %1 more\n").arg(ALines.size() - shown);
    // Drops the last newline; 5 lines with AMax 3 give three bullets and "and 2 more" with no
    // trailing line break.
    text.chop(1);
    return text;
}
