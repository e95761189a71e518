#include "config/ConfigWriter.h"

#include "platform/JsonValue.h"
#include "platform/JsonWriter.h"
#include "platform/TextEncoding.h"

#include <ostream>

namespace {

// Writes the document to AOut in the layout of JsonIndentedText: the top-level object and the
// two arrays here, each setting and record as a value of its own; AAfterRecord(AOut) runs after
// each record.
template <typename AfterRecord>
void WriteDocument(const TSyslogServerConfig& ADocument, std::unique_ptr<JsonObject> ASettings,
                   std::string& AOut, AfterRecord AAfterRecord) {
    const auto list = [&](std::string_view AName, int32_t ACount, auto AObjectAt) {
        AOut.append("    \"", 5);
        AOut.append(AName);
        AOut.append("\": [\r\n", 6);
        for (int32_t i = 0; i < ACount; ++i) {
            if (i > 0)
                AOut.append(",\r\n", 3);
            AOut.append(8, ' ');
            AppendJsonIndentedText(AOut, *AObjectAt(i), 2);
            AAfterRecord(AOut);
        }
        if (ACount > 0)
            AOut.append("\r\n", 2);
        AOut.append("    ]", 5);
    };
    AOut.append("{\r\n", 3);
    for (const JsonMember& member : ASettings->Members()) { // plain ASCII names
        AOut.append("    \"", 5);
        AOut.append(std::string_view(member.Name));
        AOut.append("\": ", 3);
        AppendJsonIndentedText(AOut, *member.Value, 1);
        AOut.append(",\r\n", 3);
    }
    list("listeners", ADocument.Listeners().Count(),
         [&](int32_t AIndex) { return ADocument.Listeners().ListenerConfig(AIndex).ToJSONObject(); });
    AOut.append(",\r\n", 3);
    list("sinks", ADocument.Sinks().Count(),
         [&](int32_t AIndex) { return ADocument.Sinks().SinkConfig(AIndex).ToJSONObject(); });
    AOut.append("\r\n}", 3);
}

} // namespace

std::string TConfigWriter::Text(const TSyslogServerConfig& ADocument) {
    // The first pass writes each record into a scratch string that is emptied after it.
    size_t size = 0;
    std::string scratch;
    WriteDocument(ADocument, ADocument.SettingsToJSONObject(), scratch,
                  [&size](std::string& AText) {
                      size += AText.size();
                      AText.clear();
                  });
    size += scratch.size();
    std::string text;
    text.reserve(size);
    WriteDocument(ADocument, ADocument.SettingsToJSONObject(), text, [](std::string&) {});
    return text;
}

void TConfigWriter::WriteCp1252(const TSyslogServerConfig& ADocument, std::ostream& AStream) {
    constexpr size_t kPieceSize = 64 * 1024;
    auto flush = [&AStream](std::string& APiece) {
        const std::string bytes = Utf8ToCp1252(APiece);
        AStream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        APiece.clear();
    };
    std::string piece;
    piece.reserve(kPieceSize + 4096);
    WriteDocument(ADocument, ADocument.SettingsToJSONObject(), piece,
                  [&flush](std::string& APiece) {
                      if (APiece.size() >= kPieceSize)
                          flush(APiece); // a record ends here, so no character is cut
                  });
    flush(piece);
}
