#include "config/ConfigChanges.h"

#include "platform/JsonValue.h"
#include "platform/JsonWriter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kArrow = " \u2192 ";

// The window's names of the keys; a key of a kind added later shows as itself.
std::string Caption(std::string_view AKey) {
    static constexpr std::pair<std::string_view, std::string_view> kCaptions[] = {
        {"logLevel", "Log level"},
        {"queueManagerThreads", "Queue manager threads"},
        {"singleMsgQueue", "Message queue"},
        {"nic", "interface"},
        {"udpPort", "UDP port"},
        {"tcpPort", "TCP port"},
        {"tlsPort", "TLS port"},
        {"sinkType", "type"},
        {"name", "name"},
        {"directory", "folder"},
        {"fileSizeKb", "file size (KB)"},
        {"retentionDays", "retention (days)"},
        {"server", "server"},
        {"port", "port"},
        {"indexField", "index field"},
        {"putMapping", "put mapping"},
        {"fieldsOnly", "fields only"},
    };
    for (const auto& [key, caption] : kCaptions)
        if (key == AKey)
            return std::string(caption);
    return std::string(AKey);
}

// A setting's value as the window shows it.
std::string SettingText(std::string_view AKey, const JsonValue& AValue) {
    const std::string text = AValue.PlainText();
    if (AKey == "logLevel") {
        static constexpr const char* kLevels[] = {"None", "Fatal", "Error", "Warning", "Info", "Debug"};
        for (size_t level = 0; level < std::size(kLevels); ++level)
            if (text == std::to_string(level))
                return kLevels[level];
    } else if (AKey == "singleMsgQueue") {
        return text == "true" ? "Single Msg Queue" : "One Per Listener";
    }
    return text;
}

// A record's fields: name, then value as the window shows it.
using TFields = std::vector<std::pair<std::string, std::string>>;

TFields Fields(const JsonObject& AObject) {
    TFields fields;
    for (const JsonMember& member : AObject.Members())
        fields.emplace_back(member.Name, member.Value->PlainText());
    return fields;
}

const std::string* FieldValue(const TFields& AFields, std::string_view AKey) {
    for (const auto& [key, value] : AFields)
        if (key == AKey)
            return &value;
    return nullptr;
}

std::string Quoted(const std::string& AText) {
    return "'" + AText + "'";
}

// One list of the two documents, seen as records with their fields; the same for listeners and
// sinks.
struct TRecordList {
    std::vector<TFields> Records;
    std::vector<std::string> Texts; // each record's compact JSON: equal text, equal record
};

template <typename List> TRecordList ReadList(const List& AList) {
    TRecordList list;
    list.Records.reserve(static_cast<size_t>(AList.Count()));
    list.Texts.reserve(static_cast<size_t>(AList.Count()));
    for (int32_t i = 0; i < AList.Count(); ++i) {
        const std::unique_ptr<JsonObject> object = AList.Item(i).ToJSONObject();
        list.Texts.push_back(JsonCompactText(*object));
        list.Records.push_back(Fields(*object));
        // A sink's kind as the sink grid shows it.
        if constexpr (requires { AList.Item(i).TypeCaption(); })
            for (auto& [key, value] : list.Records.back())
                if (key == "sinkType")
                    value = AList.Item(i).TypeCaption();
    }
    return list;
}

enum class TStep { Same, Edited, Deleted, Added };

struct TAligned {
    TStep Step;
    size_t Old; // for Same, Edited, Deleted
    size_t New; // for Same, Edited, Added
};

// Above this many cells the middle part is compared position by position: the table of a
// longest common sequence would take more memory than a review is worth.
constexpr size_t kMaxTableCells = 4'000'000;

// Pairs the records of the two lists: equal ones as the same record, and between them, in
// order, the ones AMayPair allows as edits; the rest are deleted or added.
template <typename MayPair>
std::vector<TAligned> Align(const TRecordList& AOld, const TRecordList& ANew, MayPair AMayPair) {
    const std::vector<std::string>& a = AOld.Texts;
    const std::vector<std::string>& b = ANew.Texts;
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const size_t n = a.size() - prefix - suffix;
    const size_t m = b.size() - prefix - suffix;

    // Matches of equal records in the middle part, as (old, new) pairs in order.
    std::vector<std::pair<size_t, size_t>> matches;
    if (n > 0 && m > 0 && (n + 1) * (m + 1) <= kMaxTableCells) {
        // length[i][j]: the longest common sequence of a[i..] and b[j..] (middle part).
        std::vector<uint32_t> length((n + 1) * (m + 1), 0);
        const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                length[at(i, j)] = a[prefix + i] == b[prefix + j]
                                       ? length[at(i + 1, j + 1)] + 1
                                       : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
        size_t i = 0;
        size_t j = 0;
        while (i < n && j < m) {
            if (a[prefix + i] == b[prefix + j]) {
                matches.emplace_back(prefix + i, prefix + j);
                ++i;
                ++j;
            } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    std::vector<TAligned> aligned;
    for (size_t k = 0; k < prefix; ++k)
        aligned.push_back({TStep::Same, k, k});
    // The records between two matches: paired in order while they may be, then the rest.
    const auto gap = [&](size_t AOldFrom, size_t AOldTo, size_t ANewFrom, size_t ANewTo) {
        size_t i = AOldFrom;
        size_t j = ANewFrom;
        while (i < AOldTo && j < ANewTo && AMayPair(AOld.Records[i], ANew.Records[j]))
            aligned.push_back({TStep::Edited, i++, j++});
        for (; i < AOldTo; ++i)
            aligned.push_back({TStep::Deleted, i, 0});
        for (; j < ANewTo; ++j)
            aligned.push_back({TStep::Added, 0, j});
    };
    size_t oldAt = prefix;
    size_t newAt = prefix;
    for (const auto& [oldMatch, newMatch] : matches) {
        gap(oldAt, oldMatch, newAt, newMatch);
        aligned.push_back({TStep::Same, oldMatch, newMatch});
        oldAt = oldMatch + 1;
        newAt = newMatch + 1;
    }
    gap(oldAt, a.size() - suffix, newAt, b.size() - suffix);
    for (size_t k = 0; k < suffix; ++k)
        aligned.push_back({TStep::Same, a.size() - suffix + k, b.size() - suffix + k});
    return aligned;
}

// How a list names its records and which of its records may be edits of each other.
struct TListWords {
    std::string_view ListKey; // as in the file: "listeners", "sinks"
    // "Listener 3 (0.0.0.0)", "Sink 'Archive'": the record AFields at 0-based AIndex.
    std::string (*Name)(const TFields& AFields, size_t AIndex);
    // The fields an added record lists, after its name.
    std::string (*Summary)(const TFields& AFields);
    bool (*MayPair)(const TFields& AOld, const TFields& ANew);
};

std::string ListenerName(const TFields& AFields, size_t AIndex) {
    const std::string* nic = FieldValue(AFields, "nic");
    return "Listener " + std::to_string(AIndex + 1) + " (" + (nic ? *nic : std::string()) + ")";
}

std::string ListenerSummary(const TFields& AFields) {
    std::string text;
    for (const auto& [key, value] : AFields) {
        if (key == "nic")
            continue;
        text += (text.empty() ? "" : ", ") + Caption(key) + " " + value;
    }
    return text;
}

bool AnyListenersPair(const TFields&, const TFields&) {
    return true;
}

std::string SinkName(const TFields& AFields, size_t /*AIndex*/) {
    const std::string* name = FieldValue(AFields, "name");
    return "Sink " + Quoted(name ? *name : std::string());
}

std::string SinkSummary(const TFields& AFields) {
    std::string text;
    for (const auto& [key, value] : AFields) {
        if (key == "name")
            continue;
        text += (text.empty() ? "" : ", ") + Caption(key) + " " + value;
    }
    return text;
}

// A sink of another kind is another sink, not an edit of the one it replaced.
bool SinksOfOneKindPair(const TFields& AOld, const TFields& ANew) {
    const std::string* oldType = FieldValue(AOld, "sinkType");
    const std::string* newType = FieldValue(ANew, "sinkType");
    return oldType && newType && *oldType == *newType;
}

const TListWords kListenerWords{"listeners", ListenerName, ListenerSummary, AnyListenersPair};
const TListWords kSinkWords{"sinks", SinkName, SinkSummary, SinksOfOneKindPair};

class TChangeLines {
public:
    TChangeLines(const TSyslogServerConfig* AOnDisk, const TSyslogServerConfig& AToSave)
        : FOnDisk(AOnDisk), FToSave(AToSave) {}

    std::vector<std::string> Lines() {
        Settings();
        const std::vector<bool> deletedListeners =
            List(kListenerWords, ReadList(Disk().Listeners()), ReadList(FToSave.Listeners()));
        const std::vector<bool> deletedSinks =
            List(kSinkWords, ReadList(Disk().Sinks()), ReadList(FToSave.Sinks()));
        if (FOnDisk != nullptr) {
            ReadChangeLines(deletedListeners, deletedSinks);
            DroppedKeys();
        }
        return std::move(FLines);
    }

private:
    const TSyslogServerConfig& Disk() {
        if (FOnDisk != nullptr)
            return *FOnDisk;
        // No file: nothing is there, and every record is new.
        if (!FEmpty)
            FEmpty = std::make_unique<TSyslogServerConfig>(ConfigFile);
        return *FEmpty;
    }

    static std::unique_ptr<JsonObject> SettingsObject(const TSyslogServerConfig& ADocument) {
        auto object = std::make_unique<JsonObject>();
        object->AddNumber("logLevel", ADocument.LogLevel());
        object->AddNumber("queueManagerThreads", ADocument.QueueManagerThreads());
        object->AddBoolean("singleMsgQueue", ADocument.SingleMsgQueue());
        return object;
    }

    void Settings() {
        const std::unique_ptr<JsonObject> toSave = SettingsObject(FToSave);
        if (FOnDisk == nullptr) {
            std::string text;
            for (const JsonMember& member : toSave->Members())
                text += (text.empty() ? "" : ", ") + Caption(member.Name) + " " +
                        SettingText(member.Name, *member.Value);
            FLines.push_back("New file: " + text);
            return;
        }
        const std::unique_ptr<JsonObject> onDisk = SettingsObject(*FOnDisk);
        for (const JsonMember& member : toSave->Members()) {
            const JsonValue& before = *onDisk->Find(member.Name);
            if (before.JsonText() != member.Value->JsonText())
                FLines.push_back(Caption(member.Name) + " " + SettingText(member.Name, before) +
                                 std::string(kArrow) + SettingText(member.Name, *member.Value));
        }
    }

    // The lines of one list; returns which records of the file's list are deleted.
    std::vector<bool> List(const TListWords& AWords, const TRecordList& AOld,
                           const TRecordList& ANew) {
        std::vector<bool> deleted(AOld.Records.size(), false);
        for (const TAligned& step : Align(AOld, ANew, AWords.MayPair)) {
            switch (step.Step) {
            case TStep::Same:
                break;
            case TStep::Deleted:
                deleted[step.Old] = true;
                FLines.push_back(AWords.Name(AOld.Records[step.Old], step.Old) + " deleted");
                break;
            case TStep::Added: {
                const TFields& fields = ANew.Records[step.New];
                const std::string summary = AWords.Summary(fields);
                FLines.push_back(AWords.Name(fields, step.New) + " added" +
                                 (summary.empty() ? "" : ": " + summary));
                break;
            }
            case TStep::Edited:
                Edited(AWords, AOld.Records[step.Old], ANew.Records[step.New], step.New);
                break;
            }
        }
        return deleted;
    }

    // One line per changed field, named as the record was: the administrator knows it so.
    void Edited(const TListWords& AWords, const TFields& AOld, const TFields& ANew, size_t ANewIndex) {
        const std::string name = AWords.Name(AOld, ANewIndex);
        for (const auto& [key, value] : ANew) {
            const std::string* before = FieldValue(AOld, key);
            if (before == nullptr || *before != value)
                FLines.push_back(name + ": " + Caption(key) + " " + (before ? *before : "") +
                                 std::string(kArrow) + value);
        }
    }

    // The values the file's reading rules read as others (kept with the settings and with each
    // record when the file was read): Save writes them as read. A deleted record's are not
    // written at all.
    void ReadChangeLines(const std::vector<bool>& ADeletedListeners,
                         const std::vector<bool>& ADeletedSinks) {
        static constexpr size_t kMaxLines = 50;
        size_t count = 0;
        const auto add = [&](const std::string& APrefix, const TReadChanges& AChanges) {
            if (AChanges == nullptr)
                return;
            for (const TReadChange& change : *AChanges)
                if (++count <= kMaxLines)
                    FLines.push_back(APrefix + Caption(change.Field) + " " + change.FileText +
                                     " in the file is written as " + change.ReadText);
        };
        add({}, FOnDisk->ReadChanges());
        const auto addList = [&](const TListWords& AWords, const auto& AList,
                                 const std::vector<bool>& ADeleted) {
            for (int32_t index = 0; index < AList.Count(); ++index) {
                const size_t at = static_cast<size_t>(index);
                const auto& record = AList.Item(index);
                if ((at < ADeleted.size() && ADeleted[at]) || record.ReadChanges() == nullptr)
                    continue;
                add(AWords.Name(Fields(*record.ToJSONObject()), at) + ": ", record.ReadChanges());
            }
        };
        addList(kListenerWords, FOnDisk->Listeners(), ADeletedListeners);
        addList(kSinkWords, FOnDisk->Sinks(), ADeletedSinks);
        if (count > kMaxLines)
            FLines.push_back("and " + std::to_string(count - kMaxLines) +
                             " more values that the file's rules change");
    }

    void DroppedKeys() {
        for (const std::string& key : FOnDisk->UnknownKeys())
            FLines.push_back("Key '" + key + "' is not known to this editor: dropped");
        const size_t more = FOnDisk->UnknownKeyCount() - FOnDisk->UnknownKeys().size();
        if (more > 0)
            FLines.push_back("and " + std::to_string(more) + " more keys not known to this editor: dropped");
    }

    const TSyslogServerConfig* FOnDisk;
    const TSyslogServerConfig& FToSave;
    std::unique_ptr<TSyslogServerConfig> FEmpty;
    std::vector<std::string> FLines;
};

} // namespace

std::vector<std::string> DescribeChanges(const TSyslogServerConfig* AOnDisk,
                                         const TSyslogServerConfig& AToSave) {
    return TChangeLines(AOnDisk, AToSave).Lines();
}
