#pragma once

// The review of what Save would change in the configuration file as it is on disk now: one line
// per change, in the words of the window, read-only. The lines are worked out by the caller.

#include <QDialog>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfmReviewChanges;
}

class TfmReviewChanges : public QDialog {
    Q_OBJECT

public:
    // APath: the file compared with; ALines: the changes, none when Save would change nothing.
    TfmReviewChanges(QWidget* AOwner, const std::string& APath,
                     const std::vector<std::string>& ALines);
    ~TfmReviewChanges() override;

private:
    const std::unique_ptr<Ui::TfmReviewChanges> ui;
};

// The changes as lines of a message, at most AMax of them, then how many more there are;
// "Save changes nothing in the file." for none.
QString ChangeLinesText(const std::vector<std::string>& ALines, size_t AMax);
