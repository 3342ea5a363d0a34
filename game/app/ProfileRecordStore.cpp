/*
 * Writes and reads the profile's record store and moves its contents to and from the HUD's queue.
 * Write and Read keep one field order, and each count is checked against the bytes left before its
 * items are read. SaveTo drops whatever a short string cannot hold, so the store only keeps names
 * that fit.
 */
#include "game/app/ProfileRecordStore.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "game/app/BodyFields.h"

namespace TheGame {

using Halvorn::FileBinary;
using namespace BodyFields;

namespace {

// Two short strings, the value and the flag.
constexpr std::uint64_t kMinRecordBytes = 2 * kMinShortStringBytes + 4 + 1;

void WriteNames(FileBinary& file, const std::set<std::string>& names) {
    WriteU32(file, static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) Halvorn::WriteShortString(file, name);
}

void ReadNames(FileBinary& file, std::set<std::string>& names) {
    names.clear();
    // Each name takes at least the smallest short string's size, which bounds the count by the
    // bytes left.
    const std::uint32_t count = ReadCount(file, kMinShortStringBytes);
    for (std::uint32_t i = 0; i < count; ++i) names.insert(ReadText(file));
}

}  // namespace

void ProfileRecordStore::Clear() {
    records.clear();
    nameSetA.clear();
    nameSetB.clear();
}

void ProfileRecordStore::Write(FileBinary& file) const {
    WriteU32(file, static_cast<std::uint32_t>(records.size()));
    // A record's fields go out as first name, value, second name, flag, which is not the struct's
    // order; Read follows the same order.
    for (const PendingRecord& record : records) {
        Halvorn::WriteShortString(file, record.firstName);
        WriteI32(file, record.value);
        Halvorn::WriteShortString(file, record.secondName);
        Halvorn::WriteBool(file, record.flag);
    }
    WriteNames(file, nameSetA);
    WriteNames(file, nameSetB);
}

void ProfileRecordStore::Read(FileBinary& file) {
    records.clear();
    const std::uint32_t count = ReadCount(file, kMinRecordBytes);
    // The count has already been bounded by the bytes left, so this reservation cannot exceed what
    // the file could describe.
    records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PendingRecord record;
        record.firstName = ReadText(file);
        record.value = ReadI32(file);
        record.secondName = ReadText(file);
        record.flag = ReadBool(file);
        records.push_back(std::move(record));
    }
    ReadNames(file, nameSetA);
    ReadNames(file, nameSetB);
}

void HUDRecordQueue::LoadFrom(const ProfileRecordStore& store) {
    records.clear();
    names.clear();
    // Each record gets its own heap copy; name set B stays in the store and is not queued.
    for (const PendingRecord& record : store.records) records.push_back(std::make_unique<PendingRecord>(record));
    names = store.nameSetA;
}

void HUDRecordQueue::SaveTo(ProfileRecordStore& store) const {
    // The store is written with the profile, its names as short strings.
    store.records.clear();
    store.records.reserve(records.size());
    // A record is kept only when both of its names fit; otherwise the whole record is dropped.
    for (const auto& record : records)
        if (Halvorn::FitsShortString(record->firstName, L"Record", L"is not kept") &&
            Halvorn::FitsShortString(record->secondName, L"Record", L"is not kept"))
            store.records.push_back(*record);
    std::set<std::string> kept;
    for (const std::string& name : names)
        if (Halvorn::FitsShortString(name, L"Record name", L"is not kept")) kept.insert(name);
    // When the two sets are equal, the store's set is left untouched.
    if (store.nameSetA != kept) store.nameSetA = std::move(kept);
}

}  // namespace TheGame
