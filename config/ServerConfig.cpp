/*
 * Loads and saves the collector's configuration document and tracks which version of the file on
 * disk it stands for. Load, LoadIfChanged and LoadBackup reach LoadBytes through LoadFrom or
 * ReadBackup. LoadBytes decodes the bytes and hands the text to TConfigReader, which fills
 * FLoadReport with errors, line numbers and odd keys. Save, SaveReplacing and SaveBytesReplacing
 * all end in SaveFile, which writes atomically and only while the file is still the expected
 * version. After each read or write, FDiskIdentity is updated together with the path it was seen
 * at, and the global ConfigFile names the file for every document.
 */
#include "config/ServerConfig.h"

#include "config/ConfigReader.h"
#include "config/ConfigWriter.h"
#include "config/JsonFields.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Format.h"
#include "platform/JsonValue.h"
#include "platform/JsonWriter.h"
#include "platform/TextEncoding.h"

#include <cerrno>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>

// Process-wide state: each document constructor overwrites ConfigFile, and each document reads and
// writes the file it names.
std::string ConfigFile;
std::unique_ptr<TSyslogServerConfig> SyslogServerConfig;

namespace {

// Every load path turns std::bad_alloc into this EFileError, so the message names the file.
[[noreturn]] void RaiseOutOfMemory(const std::string& APath) {
    throw EFileError(Format("Config File %s cannot be loaded: out of memory; close other "
                            "programs and try again",
                            {APath}));
}

// The file's bytes, or nothing when there is no file; running out of memory names the file.
std::optional<TFileContents> ReadNamingOutOfMemory(const std::string& APath) {
    // Only bad_alloc is translated; a missing file gives nothing, and other errors pass through
    // unchanged.
    try {
        return ReadFileIfExists(APath);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory(APath);
    }
}

// Memory ran out during a Save: the replace leaves the old file whole.
[[noreturn]] void RaiseOutOfMemoryOnSave(const std::string& APath) {
    throw EFileError(Format("Config File %s cannot be saved: out of memory; close other "
                            "programs and save again",
                            {APath}));
}

} // namespace

// --- TSyslogServerConfig -----------------------------------------------------------------------

TSyslogServerConfig::TSyslogServerConfig(const std::string& AConfigFile) {
    // Sets the global path, so creating any document, even through NewVersionOfSameFile, changes
    // the file every other document names.
    ConfigFile = AConfigFile;
}

TSyslogServerConfig::~TSyslogServerConfig() {
    // Members are destroyed in reverse order of declaration, which would free the listeners first;
    // resetting by hand frees the sinks first.
    FSinks.reset();
    FListeners.reset();
}

void TSyslogServerConfig::Load() {
    const std::optional<TFileIdentity> read = LoadFrom(ConfigFile);
    if (!read) {
        // A default identity is remembered as no file, so a later Save that finds a file counts it
        // as created by another program.
        RememberDiskIdentity(TFileIdentity{});
        throw EFileError(Format("Config File %s does not exist", {ConfigFile}), ENOENT);
    }
    RememberDiskIdentity(*read);
}

bool TSyslogServerConfig::LoadIfChanged() {
    const std::optional<TFileIdentity> known = KnownDiskIdentity();
    // LoadFrom skips loading when the file's identity equals known and returns that identity,
    // which is how read == known detects an unchanged file. With known empty, both comparisons are
    // false and the file is loaded.
    const std::optional<TFileIdentity> read = LoadFrom(ConfigFile, known);
    if (!read) {
        RememberDiskIdentity(TFileIdentity{});
        throw EFileError(Format("Config File %s does not exist", {ConfigFile}), ENOENT);
    }
    if (read == known)
        return false;
    RememberDiskIdentity(*read);
    return true;
}

std::unique_ptr<TSyslogServerConfig> TSyslogServerConfig::NewVersionOfSameFile() const {
    auto document = std::make_unique<TSyslogServerConfig>(ConfigFile);
    // Copying the identity and its path makes the new document's Save check the disk against the
    // version this one read or wrote.
    document->FDiskIdentity = FDiskIdentity;
    document->FDiskIdentityPath = FDiskIdentityPath;
    return document;
}

TFileIdentity TSyslogServerConfig::LoadBackup() {
    TFileContents backup = ReadBackup();
    // The backup's identity is returned but not remembered, so the document still stands for
    // ConfigFile's version and a Save replaces it as usual.
    LoadBytes(BackupFilePath(ConfigFile), std::move(backup.Bytes));
    return backup.Identity;
}

TFileContents TSyslogServerConfig::ReadBackup() const {
    const std::string backup = BackupFilePath(ConfigFile);
    std::optional<TFileContents> read = ReadNamingOutOfMemory(backup);
    if (!read)
        throw EFileError(Format("Backup File %s does not exist", {backup}), ENOENT);
    return std::move(*read);
}

std::optional<TFileIdentity>
TSyslogServerConfig::LoadFrom(const std::string& APath,
                              const std::optional<TFileIdentity>& AUnlessVersion) {
    FLoadReport = TConfigLoadReport();
    std::optional<TFileContents> file = ReadNamingOutOfMemory(APath);
    if (!file)
        return std::nullopt;
    // With AUnlessVersion empty this is never equal, so the file is always loaded.
    if (file->Identity == AUnlessVersion)
        return file->Identity;
    LoadBytes(APath, std::move(file->Bytes));
    return file->Identity;
}

void TSyslogServerConfig::LoadBytes(const std::string& APath, std::string ABytes) {
    FLoadReport = TConfigLoadReport();
    // Decoding errors become EFileError naming the path. JSON errors are raised again with the
    // path in the message and their line, column and reason kept.
    try {
        std::string text;
        try {
            text = DecodeTextFile(std::move(ABytes));
        } catch (const EConvertError& error) {
            throw EFileError(Format("Config File %s: %s", {APath, std::string(error.what())}));
        }
        LoadText(text);
    } catch (const EJSONParseError& error) {
        throw EJSONParseError(Format("Config File %s: invalid JSON at line %u, column %u: %s",
                                     {APath, error.Line(), error.Column(), error.Reason()}),
                              error.Line(), error.Column(), error.Reason());
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory(APath);
    }
}

void TSyslogServerConfig::Save() const {
    // When no version is known for the current path, Expected is empty and nothing is compared.
    SaveFile(SavedText(), KnownDiskIdentity());
}

void TSyslogServerConfig::SaveReplacing(const TFileIdentity& AVersion) const {
    SaveFile(SavedText(), AVersion);
}

std::string TSyslogServerConfig::SavedText() const {
    try {
        return TConfigWriter::Text(*this);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemoryOnSave(ConfigFile);
    }
}

void TSyslogServerConfig::SaveBytesReplacing(std::string_view ABytes,
                                             const TFileIdentity& AVersion) const {
    SaveFile(ABytes, AVersion);
}

void TSyslogServerConfig::SaveFile(std::string_view ABytes,
                                   const std::optional<TFileIdentity>& AExpected) const {
    try {
        const std::string folder = ExtractFileDir(ConfigFile);
        // An empty folder means the name has no directory part; otherwise missing folders are
        // created before the write.
        if (!folder.empty() && !DirectoryExists(folder))
            ForceDirectories(folder);
        TReplaceOptions options;
        options.KeepBackup = true;
        options.Expected = AExpected;
        // The identity of the file just written becomes the one later Saves compare against.
        RememberDiskIdentity(WriteFileAtomically(ConfigFile, ABytes, options));
    } catch (const EFolderFlushError& error) {
        // The file is in place all the same: it is this document's, not another program's.
        RememberDiskIdentity(error.Written());
        throw;
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemoryOnSave(ConfigFile);
    }
}

void TSyslogServerConfig::RememberDiskIdentity(const TFileIdentity& AIdentity) const {
    // Both fields are mutable so the const save methods can record what they wrote.
    FDiskIdentity = AIdentity;
    FDiskIdentityPath = ConfigFile;
}

std::optional<TFileIdentity> TSyslogServerConfig::KnownDiskIdentity() const {
    // What was seen at another path says nothing about the file now named.
    if (FDiskIdentityPath != ConfigFile)
        return std::nullopt;
    return FDiskIdentity;
}

bool TSyslogServerConfig::ChangedOnDisk() const {
    const std::optional<TFileIdentity> known = KnownDiskIdentity();
    // False while no version is known for the current path; IdentifyFile raises for a file it
    // cannot examine.
    return known && IdentifyFile(ConfigFile) != *known;
}

void TSyslogServerConfig::ExpectNoFile() {
    RememberDiskIdentity(TFileIdentity{});
}

void TSyslogServerConfig::LoadFromStream(std::istream& AStream) {
    FLoadReport = TConfigLoadReport();
    // Reads from the stream's start whatever its position. The bytes are converted from CP1252 to
    // UTF-8 instead of decoded as a file's are, and the disk identity is left alone.
    AStream.seekg(0);
    if (!AStream)
        throw EFileError("Stream read error");
    std::string bytes{std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>()};
    if (AStream.bad())
        throw EFileError("Stream read error");
    std::string text = Cp1252ToUtf8(bytes);
    LoadText(text);
}

void TSyslogServerConfig::SaveToStream(std::ostream& AStream) const {
    // A stream read to its end carries the end-of-file flag, which would refuse every write;
    // the position moves to the start anyway, so only a real failure is kept.
    AStream.clear(AStream.rdstate() & ~std::ios::eofbit);
    AStream.seekp(0);
    // Writes CP1252, the encoding LoadFromStream converts from.
    TConfigWriter::WriteCp1252(*this, AStream);
    AStream.flush();
    if (!AStream)
        throw EFileError("Stream write error");
}

void TSyslogServerConfig::LoadText(std::string& AText) {
    TConfigReader::Load(*this, AText);
}

const TConfigPlace& TSyslogServerConfig::LoadErrorPlace() const noexcept {
    return FLoadReport.ErrorPlace;
}

namespace {

// The line of the record at AIndex, when it is still the record that was loaded there.
template <typename List, typename Get>
size_t LoadedLine(const std::vector<TConfigLoadReport::RecordLine>& ALines, const List& AList,
                  int32_t AIndex, Get AGet) noexcept {
    // A record keeps its line only while it is the very object loaded at that index. After
    // Delete(0), index 0 holds the record loaded second; its address differs from the one stored
    // for the first entry, so 0 is returned.
    if (AIndex < 0 || AIndex >= AList.Count() || static_cast<size_t>(AIndex) >= ALines.size())
        return 0;
    const TConfigLoadReport::RecordLine& line = ALines[static_cast<size_t>(AIndex)];
    return line.Record == &AGet(AIndex) ? line.Line : 0;
}

} // namespace

size_t TSyslogServerConfig::ListenerLine(int32_t AIndex) const noexcept {
    return LoadedLine(
        FLoadReport.ListenerLines, *FListeners, AIndex,
        [this](int32_t AAt) -> const TListenerConfig& { return FListeners->ListenerConfig(AAt); });
}

size_t TSyslogServerConfig::SinkLine(int32_t AIndex) const noexcept {
    return LoadedLine(
        FLoadReport.SinkLines, *FSinks, AIndex,
        [this](int32_t AAt) -> const TBaseSinkConfig& { return FSinks->SinkConfig(AAt); });
}

const std::vector<std::string>& TSyslogServerConfig::UnknownKeys() const noexcept {
    return FLoadReport.UnknownKeys;
}

size_t TSyslogServerConfig::UnknownKeyCount() const noexcept {
    return FLoadReport.UnknownKeyCount;
}

const std::vector<std::string>& TSyslogServerConfig::DuplicateKeys() const noexcept {
    return FLoadReport.DuplicateKeys;
}

size_t TSyslogServerConfig::DuplicateKeyCount() const noexcept {
    return FLoadReport.DuplicateKeyCount;
}

std::unique_ptr<JsonObject> TSyslogServerConfig::SettingsJSONObject(int32_t ALogLevel,
                                                                    int32_t AQueueManagerThreads,
                                                                    bool ASingleMsgQueue) {
    auto object = std::make_unique<JsonObject>();
    // Room for five members, because ToJSONObject appends the listeners and sinks after these
    // three.
    object->Reserve(5);
    object->AddNumber("logLevel", ALogLevel);
    object->AddNumber("queueManagerThreads", AQueueManagerThreads);
    object->AddBoolean("singleMsgQueue", ASingleMsgQueue);
    return object;
}

std::unique_ptr<JsonObject> TSyslogServerConfig::SettingsToJSONObject() const {
    return SettingsJSONObject(FLogLevel, FQueueManagerThreads, FSingleMsgQueue);
}

std::unique_ptr<JsonObject> TSyslogServerConfig::ToJSONObject() const {
    std::unique_ptr<JsonObject> object = SettingsToJSONObject();
    object->Add("listeners", FListeners->ToJSONArray());
    object->Add("sinks", FSinks->ToJSONArray());
    return object;
}

void TSyslogServerConfig::FromJSONObject(const JsonValue& AValue) {
    const JsonObject& object = AsObjectOrRaise(AValue);
    ReadSettings(object);
    // Each list is cleared even when its key is missing, so an absent "listeners" gives no
    // listeners instead of keeping the old ones; the settings have already been read by then.
    FListeners->Clear();
    if (const JsonValue* value = object.Find("listeners"))
        FListeners->FromJSONArray(*value);
    FSinks->Clear();
    if (const JsonValue* value = object.Find("sinks"))
        FSinks->FromJSONArray(*value);
}

void TSyslogServerConfig::ReadSettings(const JsonObject& AObject) {
    // Reads the settings through the shared field readers, passing each integer setting its
    // default.
    ReadIntegerField(AObject, "logLevel", DefaultLogLevel, FLogLevel);
    ReadIntegerField(AObject, "queueManagerThreads", DefaultQueueManagerThreads,
                     FQueueManagerThreads);
    ReadFalseFlagField(AObject, "singleMsgQueue", FSingleMsgQueue);
}
