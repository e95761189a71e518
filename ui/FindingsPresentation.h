#pragma once

// How the window shows the configuration checks' findings: an icon and a tooltip on a grid
// row's first cell, one line in an editor dialog.

#include "config/ConfigFindings.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>

class QLabel;

// The findings of one list by record, for the first cells of a grid's rows.
class TRecordFindings {
public:
    explicit TRecordFindings(const TConfigFindings& AFindings);

    // Qt::DecorationRole: a warning icon for a record with a warning, an information icon for
    // one with notes only; Qt::ToolTipRole: the findings' texts, one per line. A null value for
    // a record without findings and for every other role.
    QVariant Hint(int32_t ARecordIndex, int ARole) const;

private:
    std::map<int32_t, TConfigFindings> FByRecord;
};

// Shows the findings in a one-line label: their texts joined, shortened with "..." to the
// label's width, the whole texts in its tooltip; the label is hidden when there are none.
void ShowFindingsLine(QLabel& ALabel, const TConfigFindings& AFindings);
