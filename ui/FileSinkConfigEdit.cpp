/*
 * A modal dialog that edits a file sink on its own copy of the record. The constructor fills the
 * controls from the given sink or, for a new one, from values remembered per user. It then keeps a
 * findings line updated from the name and folder, checked against the list given by SetSinkList.
 * ValidateInput copies the controls into the copy and refuses a missing name or folder and a size
 * or retention of zero or less. Only when it accepts does it remember the folder, size and
 * retention.
 */
#include "ui/FileSinkConfigEdit.h"

#include "config/ConfigFindings.h"
#include "config/ServerConfig.h"
#include "platform/Trim.h"
#include "ui/FindingsPresentation.h"
#include "ui/kit/FolderChooser.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/MessageBox.h"
#include "ui/kit/RememberedValues.h"
#include "ui_FileSinkConfigEdit.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>

namespace {

// The remembered-values store is keyed by this form key and these three value names; the sink name
// has no entry.
const char* const FormKey = "FileConfigEdit";
const char* const DirValue = "Dir";
const char* const SizeValue = "Size";
const char* const RetentionValue = "Retention";

// Trims by going through std::string, the same way the config setters receive their text.
QString Trimmed(const QString& AText) {
    return QString::fromStdString(Trim(AText.toStdString()));
}

// The whole number of a numeric edit; an empty edit then shows the number it counts as.
int32_t NumberOf(TNumericEdit& AEdit) {
    // Normalizing writes the counted number back into the control, so the dialog shows what
    // ControlsToConfig stores.
    AEdit.NormalizeText();
    return AEdit.Value();
}

} // namespace

// Copies the given sink, so the caller's record stays unchanged even after a refused or cancelled
// edit.
TfmFileSinkConfigEdit::TfmFileSinkConfigEdit(QWidget* AOwner, const TFileSinkConfig* AConfig)
    : TfmBaseModalForm(AOwner), ui(std::make_unique<Ui::TfmFileSinkConfigEdit>()),
      FCfg(AConfig != nullptr ? std::make_unique<TFileSinkConfig>(*AConfig)
                              : std::make_unique<TFileSinkConfig>()) {
    setObjectName(QStringLiteral("fmFileSinkConfigEdit"));
    ui->setupUi(gbModal());
    setWindowTitle(QStringLiteral("File Sink Config Edit"));
    SetClientSize(590, 183);
    PlaceButtonsAfter(ui->neFileRetention);

    // The folder is picked, not typed: a read-only edit in the tooltip colour whose button
    // opens the folder chooser.
    QPalette palette = ui->ebDirectory->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    ui->ebDirectory->setPalette(palette);
    QAction* browse = ui->ebDirectory->addAction(FolderIcon(), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("actBrowseForFolder"));
    browse->setToolTip(QStringLiteral("Browse For Folder (F4)"));
    // F4 and Alt+Down open a picker in every edit of this kind (the keypad's arrow included).
    browse->setShortcuts({QKeySequence(Qt::Key_F4), QKeySequence(Qt::AltModifier | Qt::Key_Down)});
    // Widget shortcut context: F4 and Alt+Down open the chooser only while the folder edit has
    // focus.
    browse->setShortcutContext(Qt::WidgetShortcut);
    connect(browse, &QAction::triggered, this, &TfmFileSinkConfigEdit::ebDirectoryButtonClick);

    // A new sink gets remembered folder, size and retention but an empty name.
    if (AConfig != nullptr)
        ConfigToControls();
    else
        LoadRememberedValues();

    // Connected after the text is filled, so that the fill does not run the check; the explicit
    // call below runs it once instead. Until SetSinkList runs, FList is empty and the candidate is
    // checked alone.
    connect(ui->ebDirectory, &QLineEdit::textChanged, this, &TfmFileSinkConfigEdit::ShowFindings);
    ShowFindings();
}

TfmFileSinkConfigEdit::~TfmFileSinkConfigEdit() = default;

void TfmFileSinkConfigEdit::LoadRememberedValues() {
    ui->ebDirectory->setText(RememberedText(FormKey, DirValue));
    ui->neFileSize->SetValue(
        RememberedInteger(FormKey, SizeValue, TFileSinkConfig::DefaultFileSizeKb));
    ui->neFileRetention->SetValue(
        RememberedInteger(FormKey, RetentionValue, TFileSinkConfig::DefaultRetentionDays));
}

void TfmFileSinkConfigEdit::SaveRememberedValues() {
    // Size and retention are read back after ControlsToConfig normalized them, so an empty edit is
    // remembered as its counted number.
    Remember(FormKey, DirValue, Trimmed(ui->ebDirectory->text()));
    Remember(FormKey, SizeValue, QString::number(ui->neFileSize->Value()));
    Remember(FormKey, RetentionValue, QString::number(ui->neFileRetention->Value()));
}

void TfmFileSinkConfigEdit::ConfigToControls() {
    ui->ebName->setText(QString::fromStdString(FCfg->Name()));
    ui->ebDirectory->setText(QString::fromStdString(FCfg->Directory()));
    ui->neFileSize->SetValue(FCfg->FileSizeKb());
    ui->neFileRetention->SetValue(FCfg->RetentionDays());
}

void TfmFileSinkConfigEdit::ControlsToConfig() {
    FCfg->SetName(Trim(ui->ebName->text().toStdString()));
    FCfg->SetDirectory(Trim(ui->ebDirectory->text().toStdString()));
    FCfg->SetFileSizeKb(NumberOf(*ui->neFileSize));
    FCfg->SetRetentionDays(NumberOf(*ui->neFileRetention));
}

void TfmFileSinkConfigEdit::ShowFindings() {
    // Only name and folder go into the candidate; its other fields keep a new record's values.
    auto sink = std::make_unique<TFileSinkConfig>();
    sink->SetName(Trim(ui->ebName->text().toStdString()));
    sink->SetDirectory(Trim(ui->ebDirectory->text().toStdString()));
    // The list as it would be with the values in the fields, checked as a whole.
    TSinkConfigList list(FList);
    const int32_t index = PutCandidate(list, FIndex, std::move(sink));
    // The whole list is checked so clashes with other sinks are found, but only the candidate's
    // findings are shown.
    ShowFindingsLine(*ui->lbFindings, FindingsAt(CheckSinks(list), index));
}

void TfmFileSinkConfigEdit::SetSinkList(const TSinkConfigList& ASinks, int32_t AIndex) {
    FList.Assign(ASinks);
    FIndex = AIndex;
    ShowFindings();
}

bool TfmFileSinkConfigEdit::ValidateInput() {
    ControlsToConfig();
    const char* refusal = nullptr;
    // The first failing check wins: with both name and folder empty, only the name message is
    // shown. FCfg already holds the control values even when this refuses.
    if (FCfg->Name().empty())
        refusal = "You must have a name.";
    else if (FCfg->Directory().empty())
        refusal = "You must have a directory.";
    else if (FCfg->FileSizeKb() <= 0)
        refusal = "You must have a non zero file size.";
    else if (FCfg->RetentionDays() <= 0)
        refusal = "You must have a non zero retention.";
    if (refusal != nullptr) {
        MessageDlg(this, QString::fromLatin1(refusal), TMsgDlgType::Error, {TMsgDlgBtn::OK});
        return false;
    }
    SaveRememberedValues();
    return true;
}

void TfmFileSinkConfigEdit::ebDirectoryButtonClick() {
    const QString current = ui->ebDirectory->text();
    // Starts the chooser in the current folder only if it exists; otherwise an empty start is
    // passed.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QString();
    // A cancelled chooser leaves the text alone. A chosen folder sets the text, which runs
    // ShowFindings through the textChanged connection.
    if (const std::optional<QString> chosen =
            BrowseForFolder(this, QStringLiteral("Browse For Folder"), start))
        ui->ebDirectory->setText(*chosen);
}
