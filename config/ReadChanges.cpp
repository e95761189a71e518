/*
 * Compares a record as the file holds it with the same record written back after reading. It lists
 * each member whose value the reading turned into another kind, number or text, together with the
 * file's and the written JSON text and the given line.
 */
#include "config/ReadChanges.h"

#include "platform/JsonValue.h"

namespace {

bool SameValue(const JsonValue& AFile, const JsonValue& AWritten) {
    if (AFile.Kind() != AWritten.Kind())
        return false;
    // A number as written ("1E+2" is not "100"); a text by its content, whatever its escapes.
    if (AFile.Kind() == JsonKind::Number)
        return AFile.JsonText() == AWritten.JsonText();
    return AFile.PlainText() == AWritten.PlainText();
}

} // namespace

TReadChanges FindReadChanges(const JsonObject& AFile, const JsonObject& AWritten, size_t ALine) {
    std::vector<TReadChange> changes;
    for (const JsonMember& written : AWritten.Members()) {
        const JsonValue* file = AFile.Find(written.Name);
        // A member the written record has but the file lacks is not a change.
        if (file == nullptr || SameValue(*file, *written.Value))
            continue;
        changes.push_back({written.Name, file->JsonText(), written.Value->JsonText(), ALine});
    }
    if (changes.empty())
        return nullptr;
    return std::make_shared<const std::vector<TReadChange>>(std::move(changes));
}
