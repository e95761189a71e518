#include "config/LoadErrorMessage.h"

std::string LoadErrorMessage(const std::string& AFile, const TConfigPlace& APlace,
                             const std::string& AMessage) {
    if (!AFile.empty() && AMessage.find(AFile) != std::string::npos)
        return AMessage;
    std::string message = "Config File " + AFile + ": ";
    if (!APlace.Element.empty()) {
        message += APlace.Element;
        if (APlace.Line != 0)
            message += " (line " + std::to_string(APlace.Line) + ")";
        message += ": ";
    }
    return message + AMessage;
}
