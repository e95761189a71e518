#pragma once

// An ordered list that owns its records: index checks, null checks and deep copies live here
// once, behind the listener and the sink list. A record is copied with its Clone() when it has
// one (a base class of several kinds), else with its copying constructor.

#include "platform/Errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class JsonValue;
class JsonArray;

template <typename TRecord> class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList& AList) {
        FList.reserve(AList.FList.size());
        for (const auto& record : AList.FList)
            FList.push_back(Copy(*record));
    }
    TOwningList& operator=(const TOwningList&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(FList.size()); }

    // The record stays the list's; a reference is valid until the record is replaced or deleted.
    TRecord& Item(int32_t AIndex) const {
        CheckIndex(AIndex);
        return *FList[static_cast<size_t>(AIndex)];
    }
    void SetItem(int32_t AIndex, std::unique_ptr<TRecord> AValue) {
        CheckIndex(AIndex);
        CheckRecord(AValue);
        FList[static_cast<size_t>(AIndex)] = std::move(AValue);
    }
    void Add(std::unique_ptr<TRecord> AValue) {
        CheckRecord(AValue);
        FList.push_back(std::move(AValue));
    }
    // Puts AValue before the record at AIndex; Count() appends it.
    void Insert(int32_t AIndex, std::unique_ptr<TRecord> AValue) {
        if (AIndex < 0 || AIndex > Count())
            throw EArgumentOutOfRangeException();
        CheckRecord(AValue);
        FList.insert(FList.begin() + AIndex, std::move(AValue));
    }
    void Delete(int32_t AIndex) {
        CheckIndex(AIndex);
        FList.erase(FList.begin() + AIndex);
    }
    void Clear() noexcept { FList.clear(); }
    // Replaces every record with a copy of AList's; on an error the list stays as it was.
    void Assign(const TOwningList& AList) {
        TOwningList copy(AList);
        FList.swap(copy.FList);
    }

    // Raises the error of Add and SetItem for a null record.
    static void CheckRecord(const std::unique_ptr<TRecord>& AValue) {
        if (!AValue)
            throw EArgumentException("Argument must not be null");
    }

    // Every record's object, in order.
    std::unique_ptr<JsonArray> ToJSONArray() const;
    // Clears the list, then adds one record per element as it is read: an element that raises
    // leaves the list holding the elements before it.
    void FromJSONArray(const JsonValue& AValue);
    std::string AsJSONArrayString() const;
    void SetAsJSONArrayString(const std::string& AValue);

protected:
    ~TOwningList() = default;

private:
    static std::unique_ptr<TRecord> Copy(const TRecord& ARecord) {
        if constexpr (requires { ARecord.Clone(); })
            return ARecord.Clone();
        else
            return std::make_unique<TRecord>(ARecord);
    }
    void CheckIndex(int32_t AIndex) const {
        if (AIndex < 0 || AIndex >= Count())
            throw EArgumentOutOfRangeException();
    }

    std::vector<std::unique_ptr<TRecord>> FList;
};
