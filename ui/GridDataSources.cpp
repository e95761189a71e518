/*
 * Supplies the cell values and record hints of the listener and sink grids from the lists their
 * base class owns. GetValue maps a column number onto one field of the record at that index. Hints
 * come from findings built on first request and dropped by RecordsChanged, which the base class
 * calls after each insert, replace, assign and delete, so the next request rebuilds them from the
 * list as it now stands.
 */
#include "ui/GridDataSources.h"

#include <QString>

namespace {

// Converts a record's std::string field into the QString a text cell hands to the view.
QVariant TextValue(const std::string& AText) {
    return QString::fromStdString(AText);
}

} // namespace

// --- TListenerGridDataSource ----------------------------------------------------------------

TListenerGridDataSource::TListenerGridDataSource(const TListenerConfigList& AList, QObject* AParent)
    : TListGridDataSource(AList,
                          {
                              {QStringLiteral("NIC"), 164},
                              {QStringLiteral("UDP Port"), 106},
                              {QStringLiteral("TCP Port"), 119},
                              {QStringLiteral("TLS Port"), 113},
                          },
                          AParent) {}

QVariant TListenerGridDataSource::GetValue(int32_t ARecordIndex, int32_t AColumn) const {
    const TListenerConfig& listener = List().ListenerConfig(ARecordIndex);
    switch (static_cast<TListenerColumn>(AColumn)) {
    case TListenerColumn::colListenersNIC:
        return TextValue(listener.NIC());
    case TListenerColumn::colListenersUDPPort:
        return QVariant::fromValue<uint>(listener.UDPPort());
    case TListenerColumn::colListenersTCPPort:
        return QVariant::fromValue<uint>(listener.TCPPort());
    case TListenerColumn::colListenersTLSPort:
        return QVariant::fromValue<uint>(listener.TLSPort());
    }
    // Reached only for a column number outside the enum, which gives no value.
    return {};
}

QVariant TListenerGridDataSource::GetRecordHint(int32_t ARecordIndex, int ARole) const {
    // The machine state is read once for the source's life and RecordsChanged does not reset it,
    // so findings rebuilt after an edit still check against the interfaces and ports first read.
    if (!FMachine)
        FMachine.emplace(ReadMachineState());
    if (!FFindings)
        FFindings.emplace(CheckListeners(List(), *FMachine));
    return FFindings->Hint(ARecordIndex, ARole);
}

// Called by the base class after the list changes and before the views are told; only the findings
// go.
void TListenerGridDataSource::RecordsChanged() {
    FFindings.reset();
}

// --- TSinkGridDataSource --------------------------------------------------------------------

TSinkGridDataSource::TSinkGridDataSource(const TSinkConfigList& AList, QObject* AParent)
    : TListGridDataSource(AList,
                          {
                              {QStringLiteral("Name"), 138},
                              {QStringLiteral("Type"), 148},
                              {QStringLiteral("Detail"), 442},
                          },
                          AParent) {}

QVariant TSinkGridDataSource::GetValue(int32_t ARecordIndex, int32_t AColumn) const {
    const TBaseSinkConfig& sink = List().SinkConfig(ARecordIndex);
    switch (static_cast<TSinkColumn>(AColumn)) {
    case TSinkColumn::colSinkName:
        return TextValue(sink.Name());
    case TSinkColumn::colSinkType:
        return TextValue(sink.TypeCaption());
    case TSinkColumn::colSinkDetail:
        return TextValue(sink.DetailText());
    }
    return {};
}

// Sink findings depend on the list alone, so no machine state is read.
QVariant TSinkGridDataSource::GetRecordHint(int32_t ARecordIndex, int ARole) const {
    if (!FFindings)
        FFindings.emplace(CheckSinks(List()));
    return FFindings->Hint(ARecordIndex, ARole);
}

void TSinkGridDataSource::RecordsChanged() {
    FFindings.reset();
}
