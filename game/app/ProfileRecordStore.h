// Records the profile carries for the HUD from one run of play to the next, and the HUD's queue of
// them. The game only carries the records and name set A between the two; name set B holds the
// names already scored (the score table's copy).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Halvorn {
class FileBinary;
}

namespace TheGame {

struct PendingRecord {
    std::string firstName;
    std::string secondName;
    std::int32_t value = 0;
    bool flag = false;

    bool operator==(const PendingRecord& other) const = default;
};

class ProfileRecordStore {
public:
    void Clear();
    // u32 record count; per record a short string, i32, short string, u8; then name sets A and B,
    // each a u32 count and that many short strings. Counts the bytes left cannot hold are a
    // FileError.
    void Write(Halvorn::FileBinary& file) const;
    void Read(Halvorn::FileBinary& file);

    std::vector<PendingRecord> records;
    std::set<std::string> nameSetA;
    std::set<std::string> nameSetB;
};

class HUDRecordQueue {
public:
    // Empties the queue, copies the store's records in order and its name set A.
    void LoadFrom(const ProfileRecordStore& store);
    // Replaces the store's records by the queue's and, when they differ, name set A by the queue's set;
    // a record or name too long for the profile file is logged and left out.
    void SaveTo(ProfileRecordStore& store) const;

    std::deque<std::unique_ptr<PendingRecord>> records;
    std::set<std::string> names;
};

}  // namespace TheGame
