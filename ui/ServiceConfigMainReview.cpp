// The main window's review of what Save would change: the window's edit compared with the file
// as it is on disk now, read into a document of its own, so that a change another program made
// since the window last read the file shows as something Save would take back.

#include "config/ConfigChanges.h"
#include "config/ServerConfig.h"
#include "platform/FileIO.h"
#include "ui/ConfigFileLoad.h"
#include "ui/ReviewChangesDialog.h"
#include "ui/ServiceConfigMain.h"
#include "ui/kit/ModalDialog.h"

#include <exception>
#include <memory>

std::vector<std::string> TfmConfigMain::ChangesToSave() {
    // Built from the window as Save builds it; the path stays the one the window edits.
    TSyslogServerConfig toSave(ConfigFile);
    EditToDocument(toSave);

    std::unique_ptr<TSyslogServerConfig> onDisk;
    try {
        if (FileExistsOrRaise(ConfigFile)) {
            onDisk = std::make_unique<TSyslogServerConfig>(ConfigFile);
            LoadConfigFile(*onDisk);
        }
    } catch (const std::exception& error) {
        // Nothing to compare with: Save would replace whatever is there.
        return {std::string("The file on disk cannot be read, so Save replaces it whole: ") +
                error.what()};
    }
    return DescribeChanges(onDisk.get(), toSave);
}

void TfmConfigMain::actReviewClick() {
    TfmReviewChanges dialog(this, ConfigFile, ChangesToSave());
    ShowModal(dialog);
}
