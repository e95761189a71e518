#pragma once

// Reads the configuration file's text into a document record by record: the settings as they
// come, each listener and sink as one small JSON object handed to its record and freed, and
// nothing of the keys the document does not read. The rules are those of FromJSONObject.

#include "config/ServerConfig.h"
#include "config/JsonMemberReader.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TConfigReader final : public JsonMemberHandler {
public:
    // Reads AText (decoded UTF-8; it may be changed) into ADocument and fills its load report.
    // The document ends as FromJSONObject of the parsed text leaves it, also on every error:
    // text that is not valid JSON changes nothing, so the records are staged while the text is
    // read and applied only once all of it has proved valid.
    static void Load(TSyslogServerConfig& ADocument, std::string& AText);

    Take Member(std::string_view AName) override;
    void Value(std::unique_ptr<JsonValue> AValue, size_t ALine) override;
    void NotAnArray(size_t ALine) override;
    bool Element(std::unique_ptr<JsonValue> AElement, size_t ALine) override;
    void NotAnObject(size_t ALine) override;
    void Restart() override;

private:
    // How far one of the two lists was read.
    struct ListRead {
        bool Present = false; // its first key was met
        bool IsArray = true;
        size_t Line = 0; // of its value, when that is not an array
        size_t Count = 0; // elements met
        std::exception_ptr Error; // of the element at which reading stopped
        TConfigPlace ErrorPlace;
    };

    enum class CurrentList { None, Listeners, Sinks };

    struct Staged {
        JsonObject Settings; // the first member of each setting's name, in file order
        bool Seen[5] = {};   // which of the document's five keys were met
        std::string SettingName;
        CurrentList Current = CurrentList::None;
        ListRead ListenersRead;
        ListRead SinksRead;
        std::vector<std::unique_ptr<TListenerConfig>> Listeners;
        std::vector<size_t> ListenerLines;
        std::vector<std::unique_ptr<TBaseSinkConfig>> Sinks;
        std::vector<size_t> SinkLines;
        bool NotObject = false;
        size_t NotObjectLine = 0;
        std::vector<std::string> UnknownKeys;
        size_t UnknownKeyCount = 0;
        std::vector<TConfigLoadReport::RewrittenValue> RewrittenValues;
        size_t RewrittenValueCount = 0;
    };

    explicit TConfigReader(bool ANoteRewrites)
        : FStaged(std::make_unique<Staged>()), FNoteRewrites(ANoteRewrites) {}

    void Apply(TSyslogServerConfig& ADocument);
    void AddUnknownKey(std::string APath);
    // Each member of AElement whose name is not among AKnown, or repeats one, is not read.
    void AddUnknownKeys(const JsonValue& AElement, std::string_view AList, size_t AIndex,
                        const std::vector<std::string_view>& AKnown);
    // Notes each member of AWritten whose JSON text differs from the first member of that name
    // in ARead, or that ARead lacks.
    void NoteRewrites(const JsonObject& ARead, const JsonObject& AWritten, std::string_view AList,
                      size_t AIndex);

    std::unique_ptr<Staged> FStaged;
    const bool FNoteRewrites;
};
