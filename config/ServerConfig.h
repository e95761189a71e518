#pragma once

// The collector's configuration: listener and sink records, their owning lists, and the
// document that reads and writes svcConfig.json.

#include "config/ConfigLoadReport.h"
#include "config/ConfigPlace.h"
#include "config/OwningList.h"
#include "config/ReadChanges.h"
#include "platform/FileIO.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue;
class JsonObject;
class JsonArray;

// One listener: the network interface's address and a UDP, a TCP and a TLS port.
class TListenerConfig {
public:
    // The values of a new listener, also the editor's values when it remembers none.
    static constexpr const char* DefaultNIC = "127.0.0.1";
    static constexpr uint16_t DefaultUDPPort = 514;
    static constexpr uint16_t DefaultTCPPort = 514;
    static constexpr uint16_t DefaultTLSPort = 5140;

    TListenerConfig() = default;
    TListenerConfig(const TListenerConfig& AListenerConfig) = default;
    TListenerConfig& operator=(const TListenerConfig&) = delete;

    const std::string& NIC() const noexcept { return FNIC; }
    void SetNIC(const std::string& AValue) { FNIC = AValue; }
    uint16_t UDPPort() const noexcept { return FUDPPort; }
    void SetUDPPort(uint16_t AValue) noexcept { FUDPPort = AValue; }
    uint16_t TCPPort() const noexcept { return FTCPPort; }
    void SetTCPPort(uint16_t AValue) noexcept { FTCPPort = AValue; }
    uint16_t TLSPort() const noexcept { return FTLSPort; }
    void SetTLSPort(uint16_t AValue) noexcept { FTLSPort = AValue; }

    std::string AsJSONString() const;
    void SetAsJSONString(const std::string& AValue);

    std::unique_ptr<JsonObject> ToJSONObject() const;
    void FromJSONObject(const JsonValue& AValue);

    // The keys FromJSONObject reads; any other key of the element is kept aside as unknown.
    static const std::vector<std::string_view>& KnownKeys();

    static std::unique_ptr<TListenerConfig> GetFromJSONString(const std::string& AJSONString);
    // A new listener read from one element of the file's "listeners"; raises as FromJSONObject.
    static std::unique_ptr<TListenerConfig> CreateFromJSONObject(const JsonValue& AValue);

    // The values the file's reading rules changed when this record was read (set by the file
    // reader); copies keep them.
    const TReadChanges& ReadChanges() const noexcept { return FReadChanges; }
    void SetReadChanges(TReadChanges AChanges) noexcept { FReadChanges = std::move(AChanges); }

private:
    std::string FNIC = DefaultNIC;
    uint16_t FUDPPort = DefaultUDPPort;
    uint16_t FTCPPort = DefaultTCPPort;
    uint16_t FTLSPort = DefaultTLSPort;
    TReadChanges FReadChanges;
};

// Abstract base of the sink records. Everything that depends on a sink's kind is a virtual
// member, so a new kind is one class and one line in CreateFromJSONObject.
class TBaseSinkConfig {
public:
    virtual ~TBaseSinkConfig() = default;
    TBaseSinkConfig& operator=(const TBaseSinkConfig&) = delete;

    const std::string& Name() const noexcept { return FName; }
    void SetName(const std::string& AValue) { FName = AValue; }

    std::string AsJSONString() const;
    void SetAsJSONString(const std::string& AValue);

    virtual std::unique_ptr<JsonObject> ToJSONObject() const = 0;
    virtual void FromJSONObject(const JsonValue& AValue) = 0;

    // A deep copy of the same kind.
    virtual std::unique_ptr<TBaseSinkConfig> Clone() const = 0;
    // What a list of sinks shows of this one: its kind and its destination.
    virtual std::string TypeCaption() const = 0;
    virtual std::string DetailText() const = 0;
    // What a message calls this kind of sink, as "file sink".
    virtual std::string KindText() const = 0;
    // The keys FromJSONObject reads ("sinkType" included); any other key of the element is
    // kept aside as unknown.
    virtual const std::vector<std::string_view>& KnownKeys() const = 0;

    // A new sink of the kind its "sinkType" names, read from one element of the file's "sinks".
    // Raises "No Sink Type" without the key and "Invalid Sink Type <tag>" for an unknown tag.
    static std::unique_ptr<TBaseSinkConfig> CreateFromJSONObject(const JsonValue& AValue);

    // The values the file's reading rules changed when this record was read (set by the file
    // reader); copies keep them.
    const TReadChanges& ReadChanges() const noexcept { return FReadChanges; }
    void SetReadChanges(TReadChanges AChanges) noexcept { FReadChanges = std::move(AChanges); }

protected:
    TBaseSinkConfig() = default;
    TBaseSinkConfig(const TBaseSinkConfig&) = default;

    std::string FName;

private:
    TReadChanges FReadChanges;
};

// Log files in a folder, with a size limit and a retention period (sink type "fs").
class TFileSinkConfig final : public TBaseSinkConfig {
public:
    static constexpr const char* SinkType = "fs";
    static constexpr int32_t DefaultFileSizeKb = 1024;
    static constexpr int32_t DefaultRetentionDays = 7;

    TFileSinkConfig() = default;
    TFileSinkConfig(const TFileSinkConfig& AFileSinkConfig) = default;

    const std::string& Directory() const noexcept { return FDirectory; }
    void SetDirectory(const std::string& AValue) { FDirectory = AValue; }
    int32_t FileSizeKb() const noexcept { return FFileSizeKb; }
    void SetFileSizeKb(int32_t AValue) noexcept { FFileSizeKb = AValue; }
    int32_t RetentionDays() const noexcept { return FRetentionDays; }
    void SetRetentionDays(int32_t AValue) noexcept { FRetentionDays = AValue; }

    std::unique_ptr<JsonObject> ToJSONObject() const override;
    void FromJSONObject(const JsonValue& AValue) override;
    std::unique_ptr<TBaseSinkConfig> Clone() const override;
    std::string TypeCaption() const override;
    std::string DetailText() const override;
    std::string KindText() const override;
    const std::vector<std::string_view>& KnownKeys() const override;

private:
    std::string FDirectory;
    int32_t FFileSizeKb = DefaultFileSizeKb;
    int32_t FRetentionDays = DefaultRetentionDays;
};

// An Elasticsearch server (sink type "es"); read from the file, kept and written back.
class TElasticSearchSinkConfig final : public TBaseSinkConfig {
public:
    static constexpr const char* SinkType = "es";
    static constexpr const char* DefaultServer = "127.0.0.1";
    static constexpr uint16_t DefaultPort = 9200;
    static constexpr const char* DefaultIndexField = "DATE";

    TElasticSearchSinkConfig() = default;
    TElasticSearchSinkConfig(const TElasticSearchSinkConfig& AConfig) = default;

    const std::string& Server() const noexcept { return FServer; }
    void SetServer(const std::string& AValue) { FServer = AValue; }
    uint16_t Port() const noexcept { return FPort; }
    void SetPort(uint16_t AValue) noexcept { FPort = AValue; }
    const std::string& IndexField() const noexcept { return FIndexField; }
    void SetIndexField(const std::string& AValue) { FIndexField = AValue; }
    bool PutMapping() const noexcept { return FPutMapping; }
    void SetPutMapping(bool AValue) noexcept { FPutMapping = AValue; }
    bool FieldsOnly() const noexcept { return FFieldsOnly; }
    void SetFieldsOnly(bool AValue) noexcept { FFieldsOnly = AValue; }

    std::unique_ptr<JsonObject> ToJSONObject() const override;
    void FromJSONObject(const JsonValue& AValue) override;
    std::unique_ptr<TBaseSinkConfig> Clone() const override;
    std::string TypeCaption() const override;
    std::string DetailText() const override;
    std::string KindText() const override;
    const std::vector<std::string_view>& KnownKeys() const override;

private:
    std::string FServer = DefaultServer;
    uint16_t FPort = DefaultPort;
    std::string FIndexField = DefaultIndexField;
    bool FPutMapping = false;
    bool FFieldsOnly = false;
};

// An ordered list that owns its listeners.
class TListenerConfigList final : public TOwningList<TListenerConfig> {
public:
    TListenerConfigList() = default;
    // Deep copy; a null source gives an empty list.
    explicit TListenerConfigList(const TListenerConfigList* AListenerConfigList);
    TListenerConfigList(const TListenerConfigList& AListenerConfigList) = default;

    TListenerConfig& ListenerConfig(int32_t AIndex) const { return Item(AIndex); }
    void SetListenerConfig(int32_t AIndex, std::unique_ptr<TListenerConfig> AValue) {
        SetItem(AIndex, std::move(AValue));
    }

    static std::unique_ptr<TListenerConfigList>
    GetFromJSONArrayString(const std::string& AJSONString);
};

// An ordered list that owns its sinks, file and Elasticsearch sinks mixed.
class TSinkConfigList final : public TOwningList<TBaseSinkConfig> {
public:
    TSinkConfigList() = default;
    TSinkConfigList(const TSinkConfigList& ASinkConfigList) = default;

    TBaseSinkConfig& SinkConfig(int32_t AIndex) const { return Item(AIndex); }
    void SetSinkConfig(int32_t AIndex, std::unique_ptr<TBaseSinkConfig> AValue) {
        SetItem(AIndex, std::move(AValue));
    }
};

// The configuration document: the service's three settings and its listener and sink lists.
class TSyslogServerConfig {
public:
    static constexpr int32_t DefaultLogLevel = 4;
    static constexpr int32_t DefaultQueueManagerThreads = 1;

    explicit TSyslogServerConfig(const std::string& AConfigFile);
    ~TSyslogServerConfig();
    TSyslogServerConfig(const TSyslogServerConfig&) = delete;
    TSyslogServerConfig& operator=(const TSyslogServerConfig&) = delete;

    int32_t LogLevel() const noexcept { return FLogLevel; }
    void SetLogLevel(int32_t AValue) noexcept { FLogLevel = AValue; }
    int32_t QueueManagerThreads() const noexcept { return FQueueManagerThreads; }
    void SetQueueManagerThreads(int32_t AValue) noexcept { FQueueManagerThreads = AValue; }
    bool SingleMsgQueue() const noexcept { return FSingleMsgQueue; }
    void SetSingleMsgQueue(bool AValue) noexcept { FSingleMsgQueue = AValue; }
    TListenerConfigList& Listeners() const noexcept { return *FListeners; }
    TSinkConfigList& Sinks() const noexcept { return *FSinks; }

    // Reads ConfigFile and remembers which version of it was read; a missing file raises
    // EFileError "Config File <path> does not exist" and is remembered as no file.
    void Load();
    // Load, when ConfigFile is no longer the version the document stands for (as ChangedOnDisk
    // tells), reading it once: true then. False when it is that version, with the document's
    // values unchanged. A missing file raises as Load does.
    bool LoadIfChanged();
    // The version of ConfigFile the document stands for (the one last read or written; no file
    // after ExpectNoFile); nothing while it knows none, as for ChangedOnDisk.
    std::optional<TFileIdentity> DiskVersion() const { return KnownDiskIdentity(); }
    // A new document that stands for the same file as this one: its Save compares the file on
    // disk with the version this one read or wrote. It holds the defaults until it loads.
    std::unique_ptr<TSyslogServerConfig> NewVersionOfSameFile() const;
    // Reads the backup that Save keeps (BackupFilePath(ConfigFile): beside the file a link at
    // ConfigFile leads to) by Load's rules, through the same checks (the link rule, regular
    // files only, the size limit), as changes to the version of ConfigFile the document stands
    // for, which it keeps: a Save then makes the backup current, and the file it replaces becomes the new backup. Returns the identity of
    // the backup read; a missing backup raises EFileError "Backup File <path> does not exist".
    TFileIdentity LoadBackup();
    // The backup's bytes as LoadBackup reads them (the same checks), with the identity of the
    // version read, not loaded; a missing backup raises as LoadBackup does. For a way back that
    // puts the very bytes back (LoadBytes to check them, SaveBytesReplacing to write them).
    TFileContents ReadBackup() const;
    // Loads the document from ABytes, the bytes read from the file APath, as Load loads the
    // file: the same decoding, errors and report, APath named in them.
    void LoadBytes(const std::string& APath, std::string ABytes);
    // Writes ConfigFile, keeping the file it replaces as "<ConfigFile>.bak" beside it. When the
    // file on disk is no longer what the last Load read or the last Save wrote (see
    // ChangedOnDisk), raises EFileChangedError and writes nothing. Afterwards the file written
    // is what the document remembers, also when only the flush of its folder failed
    // (EFolderFlushError): the new file is in place then.
    void Save() const;
    // Save after the user agreed to replace another program's version: AVersion, the file as it
    // was when the user was asked (IdentifyFile). A file that changed again since raises
    // EFileChangedError and is not written, so that a change the user never saw is not lost.
    void SaveReplacing(const TFileIdentity& AVersion) const;
    // SaveReplacing with ABytes as the file's content instead of the document's text: the file
    // is replaced as Save replaces it (its attributes kept, the file it replaces kept as its
    // backup), when it is still AVersion. The document remembers the file written.
    void SaveBytesReplacing(std::string_view ABytes, const TFileIdentity& AVersion) const;
    // Whether the file on disk is no longer the one the last Load read or the last Save wrote:
    // changed, replaced, removed, or created where there was none. False while the document
    // knows nothing of the file ConfigFile names now (neither loaded nor saved it, nor told that
    // there is none; ConfigFile named another file then). A file
    // that cannot be examined raises EFileError. Save makes the same comparison itself, at the
    // last moment; this is for asking the user first.
    bool ChangedOnDisk() const;
    // The document stands for a file that does not exist yet (its defaults are shown because
    // there is none): a Save that then finds a file counts it as created by another program.
    void ExpectNoFile();
    void LoadFromStream(std::istream& AStream);
    void SaveToStream(std::ostream& AStream) const;

    std::unique_ptr<JsonObject> ToJSONObject() const;
    void FromJSONObject(const JsonValue& AValue);

    // After a Load or LoadFromStream that raised: where it stopped (Element empty when the text
    // was not valid JSON or the error was not inside an element). Reset by every Load.
    const TConfigPlace& LoadErrorPlace() const noexcept;
    // After a successful Load: the 1-based line on which listener/sink AIndex begins in the file,
    // 0 when unknown (an index out of range, a record added later).
    size_t ListenerLine(int32_t AIndex) const noexcept;
    size_t SinkLine(int32_t AIndex) const noexcept;
    // Keys in the loaded file that this program does not read, as paths ("bindTimeout",
    // "listeners[2].bindTimeout", "sinks[0].extra"), in file order, at most 50 kept;
    // UnknownKeyCount() counts all of them. Reset by every Load.
    const std::vector<std::string>& UnknownKeys() const noexcept;
    size_t UnknownKeyCount() const noexcept;
    // Keys that a record or the document names more than once, as paths like UnknownKeys; only
    // the first of each name is read. Reset by every Load.
    const std::vector<std::string>& DuplicateKeys() const noexcept;
    size_t DuplicateKeyCount() const noexcept;
    // The settings' values that the file's reading rules changed on the last Load.
    const TReadChanges& ReadChanges() const noexcept { return FReadChanges; }
    // The three settings as Save writes them, the first members of ToJSONObject.
    static std::unique_ptr<JsonObject> SettingsJSONObject(int32_t ALogLevel,
                                                          int32_t AQueueManagerThreads,
                                                          bool ASingleMsgQueue);

private:
    friend class TConfigReader;
    friend class TConfigWriter;

    // The three settings of the object, by their reading rules; the lists are left alone.
    void ReadSettings(const JsonObject& AObject);
    // The three settings as the first members of ToJSONObject.
    std::unique_ptr<JsonObject> SettingsToJSONObject() const;
    // Reads the file APath by Load's rules, with errors that name it; nothing when there is no
    // file, with the document unchanged. The version read is not remembered. When it is
    // AUnlessVersion, it is not loaded: its identity is returned, the values left unchanged.
    std::optional<TFileIdentity>
    LoadFrom(const std::string& APath,
             const std::optional<TFileIdentity>& AUnlessVersion = std::nullopt);
    // Reads the decoded text (which it may change) and applies it; fills FLoadReport.
    void LoadText(std::string& AText);
    // The text Save writes; running out of memory raises EFileError naming the file.
    std::string SavedText() const;
    // Writes ABytes to ConfigFile; AExpected: the version it must still be, nothing to compare
    // none.
    void SaveFile(std::string_view ABytes, const std::optional<TFileIdentity>& AExpected) const;
    void RememberDiskIdentity(const TFileIdentity& AIdentity) const;
    std::optional<TFileIdentity> KnownDiskIdentity() const;

    int32_t FLogLevel = DefaultLogLevel;
    int32_t FQueueManagerThreads = DefaultQueueManagerThreads;
    bool FSingleMsgQueue = false;
    // Declared sinks first so that they are created first and, by hand, freed first.
    std::unique_ptr<TSinkConfigList> FSinks = std::make_unique<TSinkConfigList>();
    std::unique_ptr<TListenerConfigList> FListeners = std::make_unique<TListenerConfigList>();
    TConfigLoadReport FLoadReport;
    TReadChanges FReadChanges;
    // The version of ConfigFile last read or written; nothing while none is known. Not part of
    // the document's value: Save, which does not change the document, updates it.
    mutable std::optional<TFileIdentity> FDiskIdentity;
    // The ConfigFile that FDiskIdentity was seen at; the global may name another file since.
    mutable std::string FDiskIdentityPath;
};

// Full path of the configuration file; every document constructor replaces it.
extern std::string ConfigFile;
// The one document of the process, created by the main window.
extern std::unique_ptr<TSyslogServerConfig> SyslogServerConfig;
