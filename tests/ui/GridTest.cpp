// The grids: the data source protocol on a table view (full updates, the changes announced as
// what they are, focused record, the row keys) and the cell texts of the listener and sink data
// sources.

#include "platform/Errors.h"
#include "platform/JsonValue.h"
#include "support/ApplicationTestMain.h"
#include "support/GridTexts.h"
#include "ui/GridDataSources.h"
#include "ui/kit/GridTableView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A data source over a list of texts, one column.
class TextDataSource final : public TGridDataSource {
public:
    explicit TextDataSource(std::vector<QString> ATexts,
                            QList<TGridColumn> AColumns = {{QStringLiteral("Text"), 100}})
        : TGridDataSource(std::move(AColumns), nullptr), FTexts(std::move(ATexts)) {}

    std::vector<QString>& Texts() { return FTexts; }

    int32_t GetRecordCount() const override { return static_cast<int32_t>(FTexts.size()); }
    QVariant GetValue(int32_t ARecordIndex, int32_t AColumn) const override {
        return AColumn == 0 ? QVariant(FTexts.at(ARecordIndex)) : QVariant();
    }
    // Removed the way a full update removes: the views read everything again.
    void DeleteRecord(int32_t ARecordIndex) {
        const TGridFullUpdate update(*this);
        FTexts.erase(FTexts.begin() + ARecordIndex);
    }

private:
    std::vector<QString> FTexts;
};

// A sink of a kind the grid does not know.
class OtherSink final : public TBaseSinkConfig {
public:
    std::unique_ptr<JsonObject> ToJSONObject() const override {
        return std::make_unique<JsonObject>();
    }
    void FromJSONObject(const JsonValue&) override {}
    std::unique_ptr<TBaseSinkConfig> Clone() const override {
        return std::make_unique<OtherSink>(*this);
    }
    std::string TypeCaption() const override { return "Other kind"; }
    std::string DetailText() const override { return "somewhere"; }
    std::string KindText() const override { return "other sink"; }
    const std::vector<std::string_view>& KnownKeys() const override {
        static const std::vector<std::string_view> keys = {"sinkType", "name"};
        return keys;
    }
};

QStringList Rows(const TGridTableView& AView) {
    return RowTexts(*AView.model());
}

std::unique_ptr<TListenerConfig> Listener(const char* ANIC, uint16_t AUDP, uint16_t ATCP,
                                          uint16_t ATLS) {
    auto listener = std::make_unique<TListenerConfig>();
    listener->SetNIC(ANIC);
    listener->SetUDPPort(AUDP);
    listener->SetTCPPort(ATCP);
    listener->SetTLSPort(ATLS);
    return listener;
}

} // namespace

class GridTest : public QObject {
    Q_OBJECT

private slots:
    void withoutRecordsOnlyTheHeadersShow();
    void changesInAFullUpdateShowAtItsEnd();
    void focusedRecordFollowsTheRowAndSurvivesUpdates();
    void wholeRowsAreSelectedAndNothingIsEdited();
    void focusedRowCannotBeDeselected();
    void changesAreAnnouncedAsWhatTheyAre();
    void rowKeysAndDoubleClickAreRequests();
    void listenerCells();
    void sinkCells();
    void dataSourcesOwnDeepCopies();
};

void GridTest::withoutRecordsOnlyTheHeadersShow() {
    TGridTableView view;
    TextDataSource source({}, {{QStringLiteral("A"), 50}, {QStringLiteral("B"), 70}});
    view.setModel(&source);
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.model()->columnCount(), 2);
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    QCOMPARE(view.columnWidth(1), 70);
    QCOMPARE(view.FocusedRecordIndex(), -1);
    source.DataChanged(); // nothing to tell
    QCOMPARE(view.model()->rowCount(), 0);
}

void GridTest::changesInAFullUpdateShowAtItsEnd() {
    TGridTableView view;
    TextDataSource source({u"a"_s, u"b"_s});
    view.setModel(&source);
    QCOMPARE(Rows(view), (QStringList{u"a"_s, u"b"_s}));

    {
        const TGridFullUpdate update(source);
        source.Texts().push_back(QStringLiteral("c"));
        source.DataChanged();
        source.Texts().front() = QStringLiteral("A");
    }
    QCOMPARE(Rows(view), (QStringList{u"A"_s, u"b"_s, u"c"_s}));

    // Values changed in place and announced without a bracket are shown all the same.
    source.Texts().back() = QStringLiteral("C");
    source.DataChanged();
    QCOMPARE(Rows(view), (QStringList{u"A"_s, u"b"_s, u"C"_s}));
    source.DeleteRecord(1);
    QCOMPARE(Rows(view), (QStringList{u"A"_s, u"C"_s}));
}

void GridTest::focusedRecordFollowsTheRowAndSurvivesUpdates() {
    TGridTableView view;
    TextDataSource source({u"a"_s, u"b"_s, u"c"_s});
    view.setModel(&source);
    QCOMPARE(view.FocusedRecordIndex(), -1);

    // Receiving the keyboard focus, the grid focuses and highlights its first row.
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QCOMPARE(view.FocusedRecordIndex(), 0);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view.selectionModel()->selectedRows().first().row(), 0);

    const QRect secondRow = view.visualRect(view.model()->index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, secondRow.center());
    QCOMPARE(view.FocusedRecordIndex(), 1);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.FocusedRecordIndex(), 2);
    QCOMPARE(view.selectionModel()->selectedRows().first().row(), 2);

    {
        const TGridFullUpdate update(source);
        source.Texts().at(2) = QStringLiteral("C");
    }
    QCOMPARE(view.FocusedRecordIndex(), 2);
    // The focused record deleted: the focus moves to the record that is now last.
    source.DeleteRecord(2);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    source.DeleteRecord(1);
    source.DeleteRecord(0);
    QCOMPARE(view.FocusedRecordIndex(), -1);
}

void GridTest::wholeRowsAreSelectedAndNothingIsEdited() {
    TGridTableView view;
    TextDataSource source({u"a"_s, u"b"_s}, {{QStringLiteral("A"), 80}, {QStringLiteral("B"), 80}});
    view.setModel(&source);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect cell = view.visualRect(view.model()->index(0, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 2);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(&view, Qt::Key_F2);
    QVERIFY(view.findChild<QLineEdit*>() == nullptr || !view.findChild<QLineEdit*>()->isVisible());
    QVERIFY(!view.model()->flags(view.model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    QCOMPARE(Rows(view), (QStringList{u"a|"_s, u"b|"_s}));
}

// The commands act on the focused row, so it must always be the highlighted one: Ctrl+click and
// Ctrl+Space, which toggle a row in other lists, leave it selected.
void GridTest::focusedRowCannotBeDeselected() {
    TGridTableView view;
    TextDataSource source({u"a"_s, u"b"_s}, {{QStringLiteral("A"), 80}, {QStringLiteral("B"), 80}});
    view.setModel(&source);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QPoint row1 = view.visualRect(view.model()->index(1, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, row1);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(1, QModelIndex()));
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
}

// An added, replaced or deleted record is announced as that row alone, never as a reset, so a
// view keeps its selection and scroll position; a wrong index or a null record changes nothing.
void GridTest::changesAreAnnouncedAsWhatTheyAre() {
    TListenerConfigList list;
    for (const char* nic : {"a", "b", "c"})
        list.Add(Listener(nic, 1, 2, 3));
    TListenerGridDataSource source(list);
    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
    QSignalSpy dataChanges(&source, &QAbstractItemModel::dataChanged);
    // The first cells' hints (the checks' findings) may change with any record, so they are
    // announced apart, for those roles alone; the values are what is counted here.
    const auto valueChanges = [&dataChanges] {
        QList<QList<QVariant>> values;
        for (const QList<QVariant>& signal : dataChanges)
            if (signal.at(2).value<QList<int>>() != QList<int>{Qt::DecorationRole, Qt::ToolTipRole})
                values.push_back(signal);
        return values;
    };

    QCOMPARE(source.AddRecord(Listener("d", 4, 5, 6)), 3);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(inserted.at(0).at(2).toInt(), 3);

    source.SetRecord(1, Listener("B", 1, 2, 3));
    QCOMPARE(valueChanges().size(), 1);
    QCOMPARE(valueChanges().at(0).at(0).value<QModelIndex>(), source.index(1, 0));
    QCOMPARE(valueChanges().at(0).at(1).value<QModelIndex>(), source.index(1, 3));

    source.DeleteRecord(0);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(RowTexts(source), (QStringList{u"B|1|2|3"_s, u"c|1|2|3"_s, u"d|4|5|6"_s}));

    QVERIFY_THROWS_EXCEPTION(EArgumentOutOfRangeException, source.DeleteRecord(3));
    QVERIFY_THROWS_EXCEPTION(EArgumentOutOfRangeException,
                             source.SetRecord(-1, Listener("x", 1, 2, 3)));
    QVERIFY_THROWS_EXCEPTION(EArgumentException, source.AddRecord(nullptr));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(valueChanges().size(), 1);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(source.rowCount(), 3);
}

// Enter and a double-click on a row ask for Edit, Delete for Delete, Insert for New; a
// double-click below the rows and a key with Ctrl ask for nothing.
void GridTest::rowKeysAndDoubleClickAreRequests() {
    TGridTableView view;
    TextDataSource source({u"a"_s, u"b"_s});
    view.setModel(&source);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy edit(&view, &TGridTableView::EditRequested);
    QSignalSpy remove(&view, &TGridTableView::DeleteRequested);
    QSignalSpy add(&view, &TGridTableView::NewRequested);

    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(edit.size(), 2);
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(remove.size(), 1);
    QTest::keyClick(&view, Qt::Key_Insert);
    QCOMPARE(add.size(), 1);
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(remove.size(), 1);

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       view.visualRect(source.index(1, 0)).center());
    QCOMPARE(edit.size(), 3);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       QPoint(10, view.viewport()->height() - 3));
    QCOMPARE(edit.size(), 3);
}

void GridTest::listenerCells() {
    TListenerConfigList list;
    list.Add(Listener("192.168.1.10", 514, 0, 6514));
    list.Add(Listener("", 65535, 1, 2));
    TGridTableView view;
    TListenerGridDataSource listenerSource(list);
    view.setModel(&listenerSource);
    QCOMPARE(view.columnWidth(0), 164);
    QCOMPARE(Rows(view), (QStringList{u"192.168.1.10|514|0|6514"_s, u"|65535|1|2"_s}));

    // Numbers right-aligned, text as it is; no column past the last.
    const QAbstractItemModel& model = *view.model();
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!model.index(0, 0).data(Qt::TextAlignmentRole).isValid());
    QVERIFY(listenerSource.GetValue(0, 4).isNull());
}

void GridTest::sinkCells() {
    TSinkConfigList list;
    auto file = std::make_unique<TFileSinkConfig>();
    file->SetName("Local files");
    file->SetDirectory("/var/log/korvex");
    list.Add(std::move(file));
    auto elastic = std::make_unique<TElasticSearchSinkConfig>();
    elastic->SetName("Search");
    elastic->SetServer("search.example");
    elastic->SetPort(9201);
    list.Add(std::move(elastic));

    TGridTableView view;
    TSinkGridDataSource source(list);
    view.setModel(&source);
    QCOMPARE(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Detail"));
    QCOMPARE(Rows(view), (QStringList{u"Local files|File|/var/log/korvex"_s,
                                      u"Search|Elastic|search.example:9201"_s}));

    // A sink of any other kind shows what it says of itself.
    auto other = std::make_unique<OtherSink>();
    other->SetName("Other");
    source.AddRecord(std::move(other));
    QCOMPARE(Rows(view).last(), QStringLiteral("Other|Other kind|somewhere"));
    QVERIFY(source.GetValue(0, 3).isNull());
}

void GridTest::dataSourcesOwnDeepCopies() {
    TListenerConfigList listeners;
    listeners.Add(Listener("10.0.0.1", 514, 514, 5140));
    TListenerGridDataSource listenerSource(listeners);
    listenerSource.List().ListenerConfig(0).SetUDPPort(1);
    listenerSource.List().Add(Listener("10.0.0.2", 1, 2, 3));
    QCOMPARE(listeners.Count(), 1);
    QCOMPARE(listeners.ListenerConfig(0).UDPPort(), uint16_t(514));
    listeners.ListenerConfig(0).SetNIC("changed");
    QCOMPARE(listenerSource.GetValue(0, 0).toString(), QStringLiteral("10.0.0.1"));

    TSinkConfigList sinks;
    auto elastic = std::make_unique<TElasticSearchSinkConfig>();
    elastic->SetServer("a");
    sinks.Add(std::move(elastic));
    TSinkGridDataSource sinkSource(sinks);
    static_cast<TElasticSearchSinkConfig&>(sinkSource.List().SinkConfig(0)).SetServer("b");
    QCOMPARE(static_cast<TElasticSearchSinkConfig&>(sinks.SinkConfig(0)).Server(),
             std::string("a"));
    QCOMPARE(sinkSource.GetValue(0, 1).toString(), QStringLiteral("Elastic"));
}

KORVEX_QTEST_MAIN(GridTest)
#include "GridTest.moc"
