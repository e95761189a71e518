#pragma once

// How the window shows the configuration checks' findings: an icon and a tooltip on a grid
// row's first cell, one line in an editor dialog.

#include "config/ConfigFindings.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>

class QLabel;

// The findings of one list by record, for the first cells of a grid's rows.
class TRecordFindings {
public:
    explicit TRecordFindings(const TConfigFindings& AFindings);

    // Qt::DecorationRole: a warning icon for a record with a warning, an information icon for
    // one with notes only; Qt::ToolTipRole: the findings' texts, one per line, shown as plain
    // text even where they quote something that looks like markup. A null value for
    // a record without findings and for every other role.
    QVariant Hint(int32_t ARecordIndex, int ARole) const;

private:
    std::map<int32_t, TConfigFindings> FByRecord;
};

// Shows the findings in a one-line label: their texts joined, naming fewer of the other records a
// finding names ("and 3 more") where that makes them fit, else shortened with "..." to the
// label's width, the whole texts in its tooltip (both shown as plain text); the label is hidden
// when there are none.
void ShowFindingsLine(QLabel& ALabel, const TConfigFindings& AFindings);

// A list as it would be with the values of an editor: ACandidate in place of record AIndex, or
// added at the end when AIndex is -1. Returns the candidate's index.
template <typename TList, typename TRecord>
int32_t PutCandidate(TList& AList, int32_t AIndex, std::unique_ptr<TRecord> ACandidate) {
    if (AIndex >= 0) {
        AList.SetItem(AIndex, std::move(ACandidate));
        return AIndex;
    }
    AList.Add(std::move(ACandidate));
    return AList.Count() - 1;
}

// The findings of a list's checks that are reported at its record AIndex.
TConfigFindings FindingsAt(const TConfigFindings& AFindings, int32_t AIndex);
