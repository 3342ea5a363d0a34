/*
 * Saves and restores the per-layer animation sub-states. Each record starts with its kind and four
 * flags, written by the base Write and Read, followed by its class's fields through the virtual
 * WriteFields and ReadFields. CreateSubAnimationState builds the class for a kind.
 * SceneAnimationState writes its slots in order without a count, so the reader's slots must be
 * built for the same kinds in the same order. Movement and scale share one point-list layout whose
 * indices are checked after loading.
 */
#include "scenetools/state/SceneSubAnimationState.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "platform/unicode/Unicode.h"
#include "scenetools/state/StateFields.h"

namespace SceneTools {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// [[noreturn]] lets callers throw through it from a single if.
[[noreturn]] void Damaged(FileBinary& file, const wchar_t* what) {
    throw FileError(L"Error reading sub animation state from file " + file.GetName() + L": " + what);
}

}  // namespace

// The field order here and in Read must match exactly, as nothing in the record marks where a
// field starts.
void SceneControlBlock::Write(FileBinary& file) const {
    file.Write(&speed, 4, 1);
    file.Write(&frameTime, 4, 1);
    WriteStateFlag(file, loop);
    WriteStateFlag(file, interpolate);
    WriteStateFlag(file, playing);
    file.Write(&currentRange, 4, 1);
    file.Write(&currentFrame, 4, 1);
    file.Write(&nextFrame, 4, 1);
    file.Write(&blend, 4, 1);
}

void SceneControlBlock::Read(FileBinary& file) {
    file.Read(&speed, 4, 1);
    file.Read(&frameTime, 4, 1);
    ReadStateFlag(file, loop);
    ReadStateFlag(file, interpolate);
    ReadStateFlag(file, playing);
    file.Read(&currentRange, 4, 1);
    file.Read(&currentFrame, 4, 1);
    file.Read(&nextFrame, 4, 1);
    file.Read(&blend, 4, 1);
}

// Copies the control and also reports its current range through the out parameters. For example,
// range 2 mapped to frames (10, 20) gives rangeNumber 2, rangeFirst 10 and rangeLast 20. A range
// missing from control.ranges gives 0 for both ends.
void SceneControlBlock::Take(const Halvorn::AnimationControl& control, std::uint32_t& rangeNumber,
                             std::uint32_t& rangeFirst, std::uint32_t& rangeLast) {
    speed = control.speed;
    frameTime = control.time;
    loop = control.loop ? 1 : 0;
    interpolate = control.blend ? 1 : 0;
    playing = control.playing ? 1 : 0;
    currentRange = static_cast<std::uint32_t>(control.range);
    currentFrame = control.currentFrame;
    nextFrame = control.nextFrame;
    blend = control.blendFactor;
    rangeNumber = currentRange;
    const auto range = control.ranges.find(control.range);
    rangeFirst = range != control.ranges.end() ? range->second.first : 0;
    rangeLast = range != control.ranges.end() ? range->second.second : 0;
}

void SceneControlBlock::Give(Halvorn::AnimationControl& control, std::uint32_t rangeNumber, std::uint32_t rangeFirst,
                             std::uint32_t rangeLast) const {
    // The saved range is added back first, so the range number set below refers to it.
    control.AddRange(static_cast<std::int32_t>(rangeNumber), rangeFirst, rangeLast);
    control.speed = speed;
    control.time = frameTime;
    control.loop = loop != 0;
    control.blend = interpolate != 0;
    control.playing = playing != 0;
    control.range = static_cast<std::int32_t>(currentRange);
    // Frame indices are bounded by the control's own frameCount, not by anything in the file: with
    // 8 frames, a saved frame 12 becomes 0.
    control.currentFrame = currentFrame < control.frameCount ? currentFrame : 0;
    control.nextFrame = nextFrame < control.frameCount ? nextFrame : 0;
    control.blendFactor = blend;
}

void SceneSubAnimationState::Write(FileBinary& file) const {
    file.Write(&kind, 4, 1);
    WriteStateFlag(file, inactive);
    WriteStateFlag(file, playing);
    WriteStateFlag(file, wasPlaying);
    WriteStateFlag(file, complete);
    WriteFields(file);
}

void SceneSubAnimationState::Read(FileBinary& file) {
    std::uint32_t readKind = 0;
    file.Read(&readKind, 4, 1);
    // A kind mismatch throws before any flag is read, since the other kind's fields would be read
    // with this class's layout.
    if (readKind != kind)
        throw FileError(L"Error reading sub animation state from file " + file.GetName() +
                        L": Wrong sub animation type '" + Halvorn::UIntToWString(readKind) + L"'!");
    ReadStateFlag(file, inactive);
    ReadStateFlag(file, playing);
    ReadStateFlag(file, wasPlaying);
    ReadStateFlag(file, complete);
    // Flags are read before the fields, so ReadFields and CheckIndices can rely on inactive.
    ReadFields(file);
}

void SceneFadeSubAnimationState::WriteFields(FileBinary& file) const {
    file.Write(&time, 4, 1);
    file.Write(&alphaFrom, 4, 1);
    file.Write(&alphaTo, 4, 1);
    WriteStateFlag(file, loop);
    file.Write(&start, 4, 1);
}

void SceneFadeSubAnimationState::ReadFields(FileBinary& file) {
    file.Read(&time, 4, 1);
    file.Read(&alphaFrom, 4, 1);
    file.Read(&alphaTo, 4, 1);
    ReadStateFlag(file, loop);
    file.Read(&start, 4, 1);
}

void SceneModelSubAnimationState::WriteFields(FileBinary& file) const {
    control.Write(file);
    file.Write(&rangeNumber, 4, 1);
    file.Write(&rangeFirst, 4, 1);
    file.Write(&rangeLast, 4, 1);
    WriteStateFlag(file, counted);
    file.Write(&count, 4, 1);
    file.Write(&playsDone, 4, 1);
    Halvorn::WriteShortString(file, name);
}

void SceneModelSubAnimationState::ReadFields(FileBinary& file) {
    control.Read(file);
    file.Read(&rangeNumber, 4, 1);
    file.Read(&rangeFirst, 4, 1);
    file.Read(&rangeLast, 4, 1);
    ReadStateFlag(file, counted);
    file.Read(&count, 4, 1);
    file.Read(&playsDone, 4, 1);
    Halvorn::ReadShortString(file, name);
}

// Shared by movement and scale: the control block, from, to, the range, speed, then the point
// count and two floats per point.
void ScenePointsSubAnimationState::WritePoints(FileBinary& file) const {
    control.Write(file);
    file.Write(&from, 4, 1);
    file.Write(&to, 4, 1);
    file.Write(&rangeNumber, 4, 1);
    file.Write(&rangeFirst, 4, 1);
    file.Write(&rangeLast, 4, 1);
    file.Write(&speed, 4, 1);
    const auto n = static_cast<std::uint32_t>(points.size());
    file.Write(&n, 4, 1);
    for (const Halvorn::Vector2& point : points) WriteStatePair(file, point);
}

void ScenePointsSubAnimationState::ReadPoints(FileBinary& file) {
    control.Read(file);
    file.Read(&from, 4, 1);
    file.Read(&to, 4, 1);
    file.Read(&rangeNumber, 4, 1);
    file.Read(&rangeFirst, 4, 1);
    file.Read(&rangeLast, 4, 1);
    file.Read(&speed, 4, 1);
    std::uint32_t n = 0;
    file.Read(&n, 4, 1);
    // Each point takes eight bytes. The product is 64-bit, so 1,000 points need 8,000 bytes left,
    // and a huge count throws before any allocation.
    if (std::uint64_t{n} * 8 > file.BytesLeft()) Damaged(file, L"too many points");
    std::vector<Halvorn::Vector2> read(n);
    for (Halvorn::Vector2& point : read) ReadStatePair(file, point);
    // Points are swapped in only after the whole list has been read.
    points.swap(read);
}

void ScenePointsSubAnimationState::CheckIndices(FileBinary& file) const {
    // Without points the walk never began and the indices mean nothing.
    const std::uint64_t n = points.size();
    if (inactive || n == 0) return;
    // Every index must lie below the point count: with 4 points, to = 4 or currentFrame = 4
    // throws.
    if (from >= n || to >= n || rangeFirst >= n || rangeLast >= n || control.currentFrame >= n)
        Damaged(file, L"point index out of range");
}

void SceneMovementSubAnimationState::WriteFields(FileBinary& file) const {
    WriteStateFlag(file, spline);
    WriteStateFlag(file, loop);
    WritePoints(file);
    file.Write(&splineStart, 4, 1);
}

void SceneMovementSubAnimationState::ReadFields(FileBinary& file) {
    ReadStateFlag(file, spline);
    ReadStateFlag(file, loop);
    ReadPoints(file);
    file.Read(&splineStart, 4, 1);
    // A curve is timed by its start alone and walks no indices; with fewer than two points it is
    // not built, as a change would not build it.
    if (!spline) CheckIndices(file);
}

void SceneScaleSubAnimationState::WriteFields(FileBinary& file) const {
    WriteStateFlag(file, loop);
    WritePoints(file);
    const std::uint32_t reserved = 0;
    // Written as 0 to keep the record's size; ReadFields reads and drops it.
    file.Write(&reserved, 4, 1);
}

void SceneScaleSubAnimationState::ReadFields(FileBinary& file) {
    ReadStateFlag(file, loop);
    ReadPoints(file);
    std::uint32_t reserved = 0;
    file.Read(&reserved, 4, 1);
    // Scale records are always index-checked, unlike a spline movement.
    CheckIndices(file);
}

void SceneRotateSubAnimationState::WriteFields(FileBinary& file) const {
    // Stored in this order, with start between the two angles, and Read must follow it.
    file.Write(&angleFrom, 4, 1);
    file.Write(&start, 4, 1);
    file.Write(&angleTo, 4, 1);
    WriteStatePair(file, pivot);
    file.Write(&speed, 4, 1);
    WriteStateFlag(file, loop);
}

void SceneRotateSubAnimationState::ReadFields(FileBinary& file) {
    file.Read(&angleFrom, 4, 1);
    file.Read(&start, 4, 1);
    file.Read(&angleTo, 4, 1);
    ReadStatePair(file, pivot);
    file.Read(&speed, 4, 1);
    ReadStateFlag(file, loop);
}

void SceneVideoSubAnimationState::WriteFields(FileBinary& file) const {
    // hasPlayer comes from the constructor, not the file, so writer and reader must be built with
    // the same hasVideoPlayer.
    if (hasPlayer) player.Save(file);
}

void SceneVideoSubAnimationState::ReadFields(FileBinary& file) {
    if (hasPlayer) player.Load(file);
}

void SceneFollowMouseSubAnimationState::WriteFields(FileBinary& file) const {
    file.Write(&state, 4, 1);
    // The reserved fields are stored and restored unchanged.
    file.Write(&reserved1, 4, 1);
    file.Write(&reserved2, 4, 1);
    WriteStatePair(file, home);
    WriteStatePair(file, offset);
    WriteStatePair(file, flyFrom);
    file.Write(&progress, 4, 1);
}

void SceneFollowMouseSubAnimationState::ReadFields(FileBinary& file) {
    file.Read(&state, 4, 1);
    file.Read(&reserved1, 4, 1);
    file.Read(&reserved2, 4, 1);
    ReadStatePair(file, home);
    ReadStatePair(file, offset);
    ReadStatePair(file, flyFrom);
    file.Read(&progress, 4, 1);
    // extraHeight is not in the record and is reset on every load.
    extraHeight = 0;
}

void SceneTextLabelSubAnimationState::WriteFields(FileBinary& file) const {
    file.Write(&typingTime, 4, 1);
    file.Write(&typingProgress, 4, 1);
    WriteStateFlag(file, hasText);
    if (!hasText) return;
    // Stored as UTF-16 units: the count without the terminator, then the units and a zero. For
    // example, "Hi" gives n = 2 and three units, six bytes.
    std::u16string units = Platform::WideToUtf16(text);
    const auto n = static_cast<std::uint32_t>(units.size());
    file.Write(&n, 4, 1);
    units.push_back(0);
    file.Write(units.data(), 2, n + 1);
}

void SceneTextLabelSubAnimationState::ReadFields(FileBinary& file) {
    file.Read(&typingTime, 4, 1);
    file.Read(&typingProgress, 4, 1);
    ReadStateFlag(file, hasText);
    if (!hasText) return;
    std::uint32_t n = 0;
    file.Read(&n, 4, 1);
    // Needs (n + 1) × 2 bytes left, computed in 64 bits so that an n near the u32 limit cannot
    // wrap.
    if ((std::uint64_t{n} + 1) * 2 > file.BytesLeft()) Damaged(file, L"text too long");
    std::u16string units(std::size_t{n} + 1, u'\0');
    file.Read(units.data(), 2, n + 1);
    // Drops the terminator read from the file.
    units.pop_back();
    text = Platform::Utf16ToWide(units);
}

std::unique_ptr<SceneSubAnimationState> CreateSubAnimationState(std::uint32_t kind, bool hasVideoPlayer) {
    switch (kind) {
        case kSubAnimationFade:
            return std::make_unique<SceneFadeSubAnimationState>();
        case kSubAnimationModel:
            return std::make_unique<SceneModelSubAnimationState>();
        case kSubAnimationShader:
            return std::make_unique<SceneShaderSubAnimationState>();
        case kSubAnimationMovement:
            return std::make_unique<SceneMovementSubAnimationState>();
        case kSubAnimationRotate:
            return std::make_unique<SceneRotateSubAnimationState>();
        case kSubAnimationVideo:
            return std::make_unique<SceneVideoSubAnimationState>(hasVideoPlayer);
        case kSubAnimationFollowMouse:
            return std::make_unique<SceneFollowMouseSubAnimationState>();
        case kSubAnimationScale:
            return std::make_unique<SceneScaleSubAnimationState>();
        case kSubAnimationTextLabel:
        case kSubAnimationEditBox:
            // Edit boxes share the text-label layout but keep their own kind, so the kind check in
            // Read still tells them apart.
            return std::make_unique<SceneTextLabelSubAnimationState>(kind);
        default:
            // Any other kind gets the base class, built with that kind so its tag still matches on
            // reading.
            return std::make_unique<SceneSubAnimationState>(kind);
    }
}

void SceneAnimationState::Write(FileBinary& file) const {
    // Null slots write nothing and Read skips the same slots, so both sides must have nulls in the
    // same places.
    for (const auto& sub : subStates)
        if (sub) sub->Write(file);
}

void SceneAnimationState::Read(FileBinary& file) {
    for (const auto& sub : subStates)
        if (sub) sub->Read(file);
}

}  // namespace SceneTools
