/*
 * Turns configuration findings into what Qt widgets show. Texts orders the findings' texts,
 * warnings before notes, and can shorten their lists of other records. TRecordFindings groups
 * findings by record index for a grid's icon and tooltip roles. ShowFindingsLine fits them into
 * one label. FindingsAt picks out one record's findings.
 */
#include "ui/FindingsPresentation.h"

#include "ui/kit/PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Warnings first, each severity in the checks' order: where a line is too short for all of them,
// what stops the collector stays visible before a note does. A finding that names other records
// names at most ANamed of them.
QStringList Texts(const TConfigFindings& AFindings, size_t ANamed = SIZE_MAX) {
    // Two passes over the list, one per severity, so the checks' order is kept within each
    // severity.
    QStringList texts;
    for (const TFindingSeverity severity : {TFindingSeverity::Warning, TFindingSeverity::Note})
        for (const TConfigFinding& finding : AFindings)
            if (finding.Severity == severity)
                texts.append(
                    QString::fromStdString(finding.Others && ANamed < finding.Others->Names.size()
                                               ? OthersText(*finding.Others, ANamed)
                                               : finding.Text));
    return texts;
}

size_t MostNamed(const TConfigFindings& AFindings) {
    size_t most = 0;
    for (const TConfigFinding& finding : AFindings)
        if (finding.Others)
            most = std::max(most, finding.Others->Names.size());
    return most;
}

bool HasWarning(const TConfigFindings& AFindings) {
    return std::any_of(AFindings.begin(), AFindings.end(), [](const TConfigFinding& AFinding) {
        return AFinding.Severity == TFindingSeverity::Warning;
    });
}

} // namespace

TRecordFindings::TRecordFindings(const TConfigFindings& AFindings) {
    // Findings with a negative index are tied to no record and get no row hint.
    for (const TConfigFinding& finding : AFindings)
        if (finding.Index >= 0)
            FByRecord[finding.Index].push_back(finding);
}

QVariant TRecordFindings::Hint(int32_t ARecordIndex, int ARole) const {
    const auto found = FByRecord.find(ARecordIndex);
    if (found == FByRecord.end())
        return {};
    if (ARole == Qt::DecorationRole)
        return QApplication::style()->standardIcon(HasWarning(found->second)
                                                       ? QStyle::SP_MessageBoxWarning
                                                       : QStyle::SP_MessageBoxInformation);
    if (ARole == Qt::ToolTipRole)
        return PlainToolTip(Texts(found->second).join(QLatin1Char('\n')));
    return {};
}

void ShowFindingsLine(QLabel& ALabel, const TConfigFindings& AFindings) {
    if (AFindings.empty()) {
        ALabel.clear();
        ALabel.setToolTip(QString());
        ALabel.hide();
        return;
    }
    // Fewer names of other records ("and 3 more") before the line is cut short.
    const QFontMetrics metrics = ALabel.fontMetrics();
    QString line = Texts(AFindings).join(QStringLiteral("; "));
    // Starts from the longest list of names and drops one per pass while the line is too wide.
    // With 5 names it tries 4, 3, 2 and then 1, and stops. Whatever is still too wide is then cut
    // with "...".
    for (size_t named = MostNamed(AFindings);
         named > 1 && metrics.horizontalAdvance(line) > ALabel.width();)
        line = Texts(AFindings, --named).join(QStringLiteral("; "));
    ALabel.setText(metrics.elidedText(line, Qt::ElideRight, ALabel.width()));
    // The tooltip always carries the full texts, one per line, however the line was shortened.
    ALabel.setToolTip(PlainToolTip(Texts(AFindings).join(QLatin1Char('\n'))));
    ALabel.show();
}

TConfigFindings FindingsAt(const TConfigFindings& AFindings, int32_t AIndex) {
    TConfigFindings found;
    // Keeps the findings in the checks' order.
    std::copy_if(AFindings.begin(), AFindings.end(), std::back_inserter(found),
                 [AIndex](const TConfigFinding& AFinding) { return AFinding.Index == AIndex; });
    return found;
}
