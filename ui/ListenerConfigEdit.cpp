/*
 * Runs the listener dialog. The fields are filled from remembered values, then from the edited
 * record if there is one. Each change in the address or a port edit reruns the checks against this
 * machine's state, read once at construction, and against the other listeners' port index. On OK,
 * ValidateInput copies the fields into the working record, refuses equal TCP and TLS ports, and
 * only then remembers the fields for the next new listener. FShownPorts lets ControlsToConfig keep
 * a record's port the user did not touch, even one outside the edits' range.
 */
#include "ui/ListenerConfigEdit.h"

#include "config/ConfigFindings.h"
#include "config/ServerConfig.h"
#include "platform/Trim.h"
#include "ui/FindingsPresentation.h"
#include "ui/kit/MessageBox.h"
#include "ui/kit/RememberedValues.h"
#include "ui_ListenerConfigEdit.h"

#include <algorithm>

namespace {

// Keys under which the last accepted values are remembered; values stored under a renamed key are
// no longer read.
const char* const FormKey = "ListenerDetail";
const char* const NICValue = "NIC";
const char* const UDPPortValue = "UDPPort";
const char* const TCPPortValue = "TCPPort";
const char* const TLSPortValue = "TLSPort";

// The port a port edit stands for. A number not yet brought into the edit's range (typed and
// confirmed with Enter, or put there from the remembered values) is brought into it first, so
// the edit shows what is stored.
uint16_t PortOf(TNumericEdit& AEdit) {
    AEdit.NormalizeText();
    // Clamped before the cast so the value cannot wrap: 70000 stores 65535, not 4464.
    return static_cast<uint16_t>(std::clamp<int32_t>(AEdit.Value(), 0, 65535));
}

} // namespace

TfmListenerConfigEdit::TfmListenerConfigEdit(QWidget* AOwner, const TListenerConfig* AListener)
    : TfmBaseModalForm(AOwner), ui(std::make_unique<Ui::TfmListenerConfigEdit>()),
      FListener(AListener != nullptr ? std::make_unique<TListenerConfig>(*AListener)
                                     : std::make_unique<TListenerConfig>()),
      FMachine(ReadMachineState()) {
    setObjectName(QStringLiteral("fmListenerConfigEdit"));
    ui->setupUi(gbModal());
    setWindowTitle(QStringLiteral("Listener"));
    SetClientSize(497, 142);
    PlaceButtonsAfter(ui->neTLSPort);

    // Remembered values first, then the record's over them, so an edited listener shows its own
    // values and only a new one shows the remembered ones.
    LoadRememberedValues();
    if (AListener != nullptr)
        ConfigToControls();

    connect(ui->ebIPAddress, &QLineEdit::textChanged, this, &TfmListenerConfigEdit::ShowFindings);
    for (TNumericEdit* edit : {ui->neUDPPort, ui->neTCPPort, ui->neTLSPort})
        connect(edit, &QLineEdit::textChanged, this, &TfmListenerConfigEdit::ShowFindings);
    // Shown once here so the line has findings before any key press; SetListenerList shows them
    // again with the other listeners.
    ShowFindings();
}

void TfmListenerConfigEdit::ShowFindings() {
    // As the fields stand, without tidying the text being typed.
    const auto port = [](const TNumericEdit& AEdit) {
        return static_cast<uint16_t>(std::clamp<int32_t>(AEdit.Value(), 0, 65535));
    };
    auto listener = std::make_unique<TListenerConfig>();
    listener->SetNIC(Trim(ui->ebIPAddress->text().toStdString()));
    listener->SetUDPPort(port(*ui->neUDPPort));
    listener->SetTCPPort(port(*ui->neTCPPort));
    listener->SetTLSPort(port(*ui->neTLSPort));
    // A scratch record is checked, so FListener changes only on OK.
    ShowFindingsLine(*ui->lbFindings, CheckListenerAmong(*listener, FIndex, FOthers, FMachine));
}

void TfmListenerConfigEdit::SetListenerList(const TListenerConfigList& AListeners, int32_t AIndex) {
    FOthers = TListenerPortIndex(AListeners, AIndex);
    // A new record (AIndex -1) takes the index it would get on being added: with 3 listeners, 3.
    FIndex = AIndex >= 0 ? AIndex : AListeners.Count();
    ShowFindings();
}

TfmListenerConfigEdit::~TfmListenerConfigEdit() = default;

void TfmListenerConfigEdit::LoadRememberedValues() {
    ui->ebIPAddress->setText(RememberedText(FormKey, NICValue));
    ui->neUDPPort->SetValue(
        RememberedInteger(FormKey, UDPPortValue, TListenerConfig::DefaultUDPPort));
    ui->neTCPPort->SetValue(
        RememberedInteger(FormKey, TCPPortValue, TListenerConfig::DefaultTCPPort));
    ui->neTLSPort->SetValue(
        RememberedInteger(FormKey, TLSPortValue, TListenerConfig::DefaultTLSPort));
}

void TfmListenerConfigEdit::SaveRememberedValues() {
    // Stored trimmed, as ControlsToConfig puts it in the record.
    Remember(FormKey, NICValue,
             QString::fromStdString(Trim(ui->ebIPAddress->text().toStdString())));
    // Ports are stored as Value() without clamping; PortOf brings a remembered number outside the
    // range into it when it is next accepted.
    Remember(FormKey, UDPPortValue, QString::number(ui->neUDPPort->Value()));
    Remember(FormKey, TCPPortValue, QString::number(ui->neTCPPort->Value()));
    Remember(FormKey, TLSPortValue, QString::number(ui->neTLSPort->Value()));
}

void TfmListenerConfigEdit::ConfigToControls() {
    ui->ebIPAddress->setText(QString::fromStdString(FListener->NIC()));
    ui->neUDPPort->SetValue(FListener->UDPPort());
    ui->neTCPPort->SetValue(FListener->TCPPort());
    ui->neTLSPort->SetValue(FListener->TLSPort());
    // Taken after SetValue so ControlsToConfig compares against the text the edits actually show.
    FShownPorts = {ui->neUDPPort->text(), ui->neTCPPort->text(), ui->neTLSPort->text()};
}

void TfmListenerConfigEdit::ControlsToConfig() {
    FListener->SetNIC(Trim(ui->ebIPAddress->text().toStdString()));
    // A port of 0 read from the file (no such protocol) is below the edits' range; bringing it
    // into the range would turn it into 1 although the user never touched it.
    const auto port = [this](TNumericEdit& AEdit, size_t AShown, uint16_t ARead) {
        // An empty shown text means a new record, which always takes the edit's value. For
        // example, a record read with TLS port 0 and its edit untouched keeps 0; once the text
        // differs, PortOf decides.
        return !FShownPorts[AShown].isEmpty() && AEdit.text() == FShownPorts[AShown]
                   ? ARead
                   : PortOf(AEdit);
    };
    FListener->SetUDPPort(port(*ui->neUDPPort, 0, FListener->UDPPort()));
    FListener->SetTCPPort(port(*ui->neTCPPort, 1, FListener->TCPPort()));
    FListener->SetTLSPort(port(*ui->neTLSPort, 2, FListener->TLSPort()));
}

bool TfmListenerConfigEdit::ValidateInput() {
    ControlsToConfig();
    // Compared on the values that would be stored, so a port kept from the record counts too.
    if (FListener->TCPPort() == FListener->TLSPort()) {
        MessageDlg(this, QStringLiteral("TCP Port cannot be the same as the TLS Port!"),
                   TMsgDlgType::Error, {TMsgDlgBtn::OK});
        return false;
    }
    // Remembered only on acceptance; a refused dialog leaves the previous values for the next new
    // listener.
    SaveRememberedValues();
    return true;
}
