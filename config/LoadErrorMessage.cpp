/*
 * Builds the load-failure message, or trims it, depending on whether the message already contains
 * the file's path.
 */
#include "config/LoadErrorMessage.h"

std::string LoadErrorMessage(const std::string& AFile, const TConfigPlace& APlace,
                             const std::string& AMessage) {
    // An empty path never counts as found, so such a message always gets the prefix.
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

std::string LoadErrorReason(const std::string& AFile, const std::string& AMessage) {
    const size_t named = AFile.empty() ? std::string::npos : AMessage.find(AFile);
    if (named == std::string::npos)
        return AMessage;
    size_t reason = named + AFile.size();
    // Steps past the closing quote of a quoted path, as in Cannot read file "<path>": reason.
    if (reason < AMessage.size() && AMessage[reason] == '"')
        ++reason;
    // The whole message is kept when ": " does not follow the path, or when nothing follows ": ".
    if (AMessage.compare(reason, 2, ": ") != 0 || reason + 2 == AMessage.size())
        return AMessage;
    return AMessage.substr(reason + 2);
}
