#include "config/ConfigWriter.h"

#include "platform/JsonValue.h"
#include "platform/JsonWriter.h"
#include "platform/TextEncoding.h"

#include <ostream>

namespace {

// Writes the document to AOut; AAfterRecord(AOut) runs after each record.
template <typename Out, typename AfterRecord>
void WriteDocument(const TSyslogServerConfig& ADocument, std::unique_ptr<JsonObject> ASettings,
                   Out& AOut, AfterRecord AAfterRecord) {
    JsonIndentedWriter<Out> writer(AOut);
    writer.BeginObject();
    for (const JsonMember& member : ASettings->Members()) {
        writer.Name(member.Name);
        writer.Value(*member.Value);
    }
    writer.Name("listeners");
    writer.BeginArray();
    const TListenerConfigList& listeners = ADocument.Listeners();
    for (int32_t i = 0; i < listeners.Count(); ++i) {
        writer.Value(*listeners.ListenerConfig(i).ToJSONObject());
        AAfterRecord(AOut);
    }
    writer.End();
    writer.Name("sinks");
    writer.BeginArray();
    const TSinkConfigList& sinks = ADocument.Sinks();
    for (int32_t i = 0; i < sinks.Count(); ++i) {
        writer.Value(*sinks.SinkConfig(i).ToJSONObject());
        AAfterRecord(AOut);
    }
    writer.End();
    writer.End();
}

} // namespace

std::string TConfigWriter::Text(const TSyslogServerConfig& ADocument) {
    JsonTextSize size;
    WriteDocument(ADocument, ADocument.SettingsToJSONObject(), size, [](JsonTextSize&) {});
    std::string text;
    text.reserve(size.Bytes);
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
