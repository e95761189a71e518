#include "ui/kit/GridDataSource.h"

#include "ui/kit/GridDataController.h"

TGridDataSource::~TGridDataSource() = default;

QVariant TGridDataSource::GetRecordHint(int32_t /*ARecordIndex*/, int /*ARole*/) const {
    return {};
}

void TGridDataSource::DataChanged() {
    RecordsChanged();
    if (FDataController != nullptr)
        FDataController->DataSourceChanged();
}
