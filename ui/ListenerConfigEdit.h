#pragma once

// The listener editor: one listener's interface address and its UDP, TCP and TLS ports. It
// works on a copy of the record it is given (or on a new record) and never changes the
// caller's; after mrOk the caller takes ListenerConfig(). New listeners start from the values
// of the last accepted one, remembered per user under the form key "ListenerDetail".

#include "config/ListenerPortIndex.h"
#include "config/MachineState.h"
#include "config/ServerConfig.h"
#include "ui/BaseModalForm.h"

#include <QString>
#include <array>
#include <memory>

namespace Ui {
class TfmListenerConfigEdit;
}

class TfmListenerConfigEdit final : public TfmBaseModalForm {
    Q_OBJECT

public:
    // AListener null: a new listener; otherwise the listener to edit, which is only read.
    explicit TfmListenerConfigEdit(QWidget* AOwner = nullptr,
                                   const TListenerConfig* AListener = nullptr);
    ~TfmListenerConfigEdit() override;

    // The working record; holds validated values after mrOk. Valid while the dialog lives.
    const TListenerConfig& ListenerConfig() const noexcept { return *FListener; }

    // The list the record belongs to, so that the findings line also shows what clashes with
    // the other listeners (a port one of them uses): AIndex is the edited record's place in
    // AListeners, -1 for a new record that would be added at the end. Only read: an index of the
    // other listeners' ports is kept, so that a key press costs the same whatever their number.
    void SetListenerList(const TListenerConfigList& AListeners, int32_t AIndex);

protected:
    bool ValidateInput() override;

private:
    void ConfigToControls();
    void ControlsToConfig();
    void LoadRememberedValues();
    void SaveRememberedValues();
    // The checks' findings on the values in the fields, in the line below them.
    void ShowFindings();

    const std::unique_ptr<Ui::TfmListenerConfigEdit> ui;
    const std::unique_ptr<TListenerConfig> FListener;
    const TMachineState FMachine;
    // The texts ConfigToControls put in the port edits (UDP, TCP, TLS); empty for a new record.
    // A port the user did not touch keeps the record's value, also one outside the edit's range.
    std::array<QString, 3> FShownPorts;
    TListenerPortIndex FOthers;
    // The edited record's place in the list, or the place a new one would be added at.
    int32_t FIndex = 0;
};
