/*
 * Reads a configuration file into a document by answering ReadJsonMembers' callbacks. Member
 * decides, for each top-level name, whether to take its value as a setting, take its elements as
 * records, or skip it. Value, Element, NotAnArray and NotAnObject fill a Staged block, and Restart
 * replaces that block. Load resets the report and runs the reader; only once the whole text has
 * parsed does Apply move the staged settings and records into the document and fill the report, so
 * a parse error leaves the lists and settings untouched.
 */
#include "config/ConfigReader.h"

#include "config/ServerConfig.h"
#include "platform/Errors.h"

#include <new>

namespace {

// The document's own keys, in the order of Staged::Seen.
enum DocumentKey { kLogLevel, kQueueManagerThreads, kSingleMsgQueue, kListeners, kSinks };
// Indexed by DocumentKey, and Staged::Seen has one slot per entry, so all three must keep the same
// order and count.
constexpr std::string_view kDocumentKeys[] = {"logLevel", "queueManagerThreads",
                                              "singleMsgQueue", "listeners", "sinks"};

// For example, ("sinks", 2) gives "sinks[2]", which is used in error places and in unknown-key
// paths.
std::string ElementName(std::string_view AList, size_t AIndex) {
    std::string name(AList);
    name += '[';
    name += std::to_string(AIndex);
    name += ']';
    return name;
}

// Moves the staged records into the list; an error staged while reading is raised after them,
// so that the list holds the records before the one that failed, as an element-by-element
// reading leaves it.
template <typename List, typename Record>
void ApplyList(const char* AName, const auto& ARead, List& AList,
               std::vector<std::unique_ptr<Record>>& ARecords, const std::vector<size_t>& ALines,
               std::vector<TConfigLoadReport::RecordLine>& AReportLines, TConfigPlace& APlace) {
    // Cleared before the Present check, so a file with no such key loads an empty list.
    AList.Clear();
    if (!ARead.Present)
        return;
    // A value that is not an array adds no record; the place is the list's name and the line of
    // its value.
    if (!ARead.IsArray) {
        APlace = TConfigPlace{AName, ARead.Line};
        throw EInvalidCast();
    }
    // The address is taken before the move, so each report line names its record by pointer.
    // ALines[i] matches ARecords[i] because Element pushes both together.
    AReportLines.reserve(ARecords.size());
    for (size_t i = 0; i < ARecords.size(); ++i) {
        const void* record = ARecords[i].get();
        AList.Add(std::move(ARecords[i]));
        AReportLines.push_back({record, ALines[i]});
    }
    // For three sinks whose second fails, the list keeps sink 0, the place is "sinks[1]", and the
    // element's own exception is raised.
    if (ARead.Error) {
        APlace = ARead.ErrorPlace;
        std::rethrow_exception(ARead.Error);
    }
}

} // namespace

void TConfigReader::Load(TSyslogServerConfig& ADocument, std::string& AText) {
    // Reset first, so that places, lines and keys from an earlier load do not outlive a failed
    // one.
    ADocument.FLoadReport = TConfigLoadReport();
    TConfigReader reader(ADocument.FNoteRewrittenValues);
    try {
        ReadJsonMembers(AText, reader);
    } catch (const EJSONParseError& error) {
        // A parse error has no element, only the parser's line. It is rethrown before Apply, so
        // nothing staged reaches the document.
        ADocument.FLoadReport.ErrorPlace = TConfigPlace{"", error.Line()};
        throw;
    }
    reader.Apply(ADocument);
}

void TConfigReader::Apply(TSyslogServerConfig& ADocument) {
    Staged& staged = *FStaged;
    TConfigLoadReport& report = ADocument.FLoadReport;
    if (staged.NotObject) {
        // The top-level value was not an object, so no setting or record is applied.
        report.ErrorPlace = TConfigPlace{"", staged.NotObjectLine};
        throw EInvalidCast();
    }
    ADocument.ReadSettings(staged.Settings);
    if (FNoteRewrites) {
        // The settings' notes come first, as the settings do in the file Save writes; the
        // records' were noted while their elements went by.
        std::vector<TConfigLoadReport::RewrittenValue> records =
            std::move(staged.RewrittenValues);
        // The moved-from vector is cleared so that the cap check for the settings' notes starts
        // from zero. RewrittenValueCount already includes the records' notes, so it still counts
        // every one.
        staged.RewrittenValues.clear();
        // Compared against what the document writes after ReadSettings, which is the text Save
        // would produce.
        NoteRewrites(staged.Settings, *ADocument.SettingsToJSONObject(), {}, 0);
        for (auto& record : records)
            if (staged.RewrittenValues.size() < TConfigLoadReport::kMaxRewrittenValues)
                staged.RewrittenValues.push_back(std::move(record));
    }
    ApplyList("listeners", staged.ListenersRead, ADocument.Listeners(), staged.Listeners,
              staged.ListenerLines, report.ListenerLines, report.ErrorPlace);
    ApplyList("sinks", staged.SinksRead, ADocument.Sinks(), staged.Sinks, staged.SinkLines,
              report.SinkLines, report.ErrorPlace);
    // Reached only when neither list raised. On an error, the report keeps its place and the lines
    // added so far, but no unknown keys or rewritten values.
    report.UnknownKeys = std::move(staged.UnknownKeys);
    report.UnknownKeyCount = staged.UnknownKeyCount;
    report.RewrittenValues = std::move(staged.RewrittenValues);
    report.RewrittenValueCount = staged.RewrittenValueCount;
}

JsonMemberHandler::Take TConfigReader::Member(std::string_view AName) {
    Staged& staged = *FStaged;
    for (size_t key = 0; key < std::size(kDocumentKeys); ++key) {
        if (AName != kDocumentKeys[key])
            continue;
        // A repeated known name falls through to AddUnknownKey below and is skipped, so it is
        // reported as unknown.
        if (staged.Seen[key])
            break; // only the first member of a name is read
        staged.Seen[key] = true;
        if (key == kListeners || key == kSinks) {
            staged.Current = key == kListeners ? CurrentList::Listeners : CurrentList::Sinks;
            (key == kListeners ? staged.ListenersRead : staged.SinksRead).Present = true;
            return Take::Elements;
        }
        // Kept until the matching Value call arrives for this member.
        staged.SettingName = std::string(AName);
        return Take::Value;
    }
    AddUnknownKey(std::string(AName));
    return Take::Skip;
}

void TConfigReader::Value(std::unique_ptr<JsonValue> AValue, size_t) {
    // Since repeated names never reach here, Settings holds only the first member of each
    // setting's name.
    FStaged->Settings.Add(std::move(FStaged->SettingName), std::move(AValue));
}

void TConfigReader::NotAnArray(size_t ALine) {
    ListRead& read = FStaged->Current == CurrentList::Listeners ? FStaged->ListenersRead
                                                                : FStaged->SinksRead;
    read.IsArray = false;
    read.Line = ALine;
}

bool TConfigReader::Element(std::unique_ptr<JsonValue> AElement, size_t ALine) {
    Staged& staged = *FStaged;
    const bool listeners = staged.Current == CurrentList::Listeners;
    ListRead& read = listeners ? staged.ListenersRead : staged.SinksRead;
    const char* list = listeners ? "listeners" : "sinks";
    // The index advances even for an element that fails, so the error place and the unknown-key
    // paths use the element's position in the file.
    const size_t index = read.Count++;
    try {
        if (listeners) {
            auto record = std::make_unique<TListenerConfig>();
            record->FromJSONObject(*AElement);
            // Checked only after FromJSONObject succeeds, so a failing element adds no unknown
            // keys.
            AddUnknownKeys(*AElement, list, index, TListenerConfig::KnownKeys());
            if (FNoteRewrites)
                NoteRewrites(*AElement->AsObject(), *record->ToJSONObject(), list, index);
            staged.Listeners.push_back(std::move(record));
            staged.ListenerLines.push_back(ALine);
        } else {
            std::unique_ptr<TBaseSinkConfig> record = TBaseSinkConfig::CreateFromJSONObject(*AElement);
            // The known keys come from the record that was created, so they can differ from one
            // sink to another.
            AddUnknownKeys(*AElement, list, index, record->KnownKeys());
            if (FNoteRewrites)
                NoteRewrites(*AElement->AsObject(), *record->ToJSONObject(), list, index);
            staged.Sinks.push_back(std::move(record));
            staged.SinkLines.push_back(ALine);
        }
    } catch (const std::bad_alloc&) {
        // Escapes Load before Apply, so no staged record reaches the document.
        throw; // no memory: the whole load fails now
    } catch (...) {
        // The error belongs to this element; raised when the list is applied, after the
        // records before it. The rest of the list is not read.
        read.Error = std::current_exception();
        read.ErrorPlace = TConfigPlace{ElementName(list, index), ALine};
        // Returning false ends the current list.
        return false;
    }
    return true;
}

void TConfigReader::NotAnObject(size_t ALine) {
    FStaged->NotObject = true;
    FStaged->NotObjectLine = ALine;
}

void TConfigReader::Restart() {
    // Every staged setting, record, count and note is dropped together.
    FStaged = std::make_unique<Staged>();
}

void TConfigReader::AddUnknownKey(std::string APath) {
    Staged& staged = *FStaged;
    // Only the first 50 paths are kept, while the count keeps going: a file with 70 unknown keys
    // reports 50 paths and a count of 70.
    if (staged.UnknownKeys.size() < TConfigLoadReport::kMaxUnknownKeys)
        staged.UnknownKeys.push_back(std::move(APath));
    ++staged.UnknownKeyCount;
}

void TConfigReader::AddUnknownKeys(const JsonValue& AElement, std::string_view AList,
                                   size_t AIndex, const std::vector<std::string_view>& AKnown) {
    uint32_t seen = 0; // bit i: AKnown[i] was met
    for (const JsonMember& member : AElement.AsObject()->Members()) {
        size_t key = 0;
        while (key < AKnown.size() && member.Name != AKnown[key])
            ++key;
        // The first member of each known name is accepted, and later ones fall through: a second
        // "port" in listener 0 becomes "listeners[0].port".
        if (key < AKnown.size() && (seen & (1u << key)) == 0) {
            seen |= 1u << key;
            continue;
        }
        AddUnknownKey(ElementName(AList, AIndex) + "." + member.Name);
    }
}

void TConfigReader::NoteRewrites(const JsonObject& ARead, const JsonObject& AWritten,
                                 std::string_view AList, size_t AIndex) {
    Staged& staged = *FStaged;
    for (const JsonMember& written : AWritten.Members()) {
        const JsonValue* read = ARead.Find(written.Name);
        std::string savedText = written.Value->JsonText();
        // A key absent from the file gives empty text, which never matches written JSON, so every
        // key that Save adds is noted. Members present only in ARead are not noted here; they
        // surface as unknown keys.
        std::string fileText = read != nullptr ? read->JsonText() : std::string();
        if (fileText == savedText)
            continue;
        if (staged.RewrittenValues.size() < TConfigLoadReport::kMaxRewrittenValues)
            staged.RewrittenValues.push_back({std::string(AList), AIndex, written.Name,
                                              std::move(fileText), std::move(savedText)});
        ++staged.RewrittenValueCount;
    }
}
