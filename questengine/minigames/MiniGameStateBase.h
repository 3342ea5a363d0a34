// What the level record keeps of a mini game between its runs, and its file "base_info.mgs" in the
// mini game's folder of the level record: u8 completed, u8 skippable, u8 skipped (0 or 1), then the
// play time as a 32-bit float, 7 bytes without a header. Derived kinds add files of their own to
// the folder.
#pragma once

#include <string>

namespace QuestEngine {

class MiniGameStateBase {
public:
    static constexpr const wchar_t* kFileName = L"base_info.mgs";
    static constexpr unsigned kFileSize = 7;

    MiniGameStateBase() = default;
    virtual ~MiniGameStateBase();
    MiniGameStateBase(const MiniGameStateBase&) = delete;
    MiniGameStateBase& operator=(const MiniGameStateBase&) = delete;

    // Writes folder + "\base_info.mgs", creating the folder path, beside the old file and renamed
    // over it: a failed write is logged and leaves the old file whole.
    virtual void Save(const std::wstring& folder);
    // Reads folder + "\base_info.mgs"; a missing, short or unreadable file is logged and leaves the
    // state as it was.
    virtual void Load(const std::wstring& folder);

    bool skippable = false;
    bool completed = false;
    bool skipped = false;
    float playTime = 0.0f;
};

}  // namespace QuestEngine
