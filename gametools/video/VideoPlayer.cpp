/*
 * Plays a video, or a still picture with an alpha video, in a GUI window through a texture it
 * refills frame by frame. Open picks one of three layouts from the file names, opens the VideoFile
 * objects, creates the texture and shows a first frame. Update keeps the texture only while the
 * window is shown, decodes at the timer's time while playing, and calls Upload, which picks the
 * VideoFrameConverter call for the sources present. Play, Pause, Stop, Rewind and the seeks move
 * the player state, the timer and the videos together; SaveState and LoadState carry times, speed,
 * state and loop.
 */
#include "gametools/video/VideoPlayer.h"

#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoFrameConverter.h"
#include "gametools/video/VideoPlayerState.h"

namespace GameTools {

using namespace Halvorn;

namespace {

// Serves both as the smallest effective alpha that counts as shown and as the smallest display
// size that counts as set.
constexpr float kShownAlpha = 0.0001f;
// Normal alpha blending: source alpha, one minus source alpha.
constexpr std::uint32_t kBlendSourceAlpha = 4;
constexpr std::uint32_t kBlendInverseSourceAlpha = 5;

// A function-local static lives for the whole program, so the window and models may keep its
// address.
const ShaderDescriptor& EmptyDescriptor() {
    static const ShaderDescriptor empty;
    return empty;
}

// The text after the last '.', as written.
std::string Extension(const std::string& file) {
    // rfind takes the last dot anywhere. "intro.ogv" gives "ogv", while "intro.OGV" gives "OGV"
    // and so counts as a picture. A name with no dot, or an empty one, gives "".
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

bool Usable(const VideoFile* video) {
    // A frame buffer is converted only when no seek is in progress and the stream is reading.
    // StateEnded, which Stop and a stopped Update set, keeps a buffer out of the texture.
    return video && video->seekState == VideoFile::SeekIdle &&
           (video->state == VideoFile::StateHeadersRead || video->state == VideoFile::StateStarted) &&
           VideoFrameConverter::IsUsable(video->frameBuffer);
}

void SetVisibleFlag(GUIWindow& window, bool on) {
    window.visible = on;
    window.UpdateVisible();
}

}  // namespace

VideoPlayer::VideoPlayer(const VideoDescription& description, SoundLibrary* library, const Vector2& position,
                         const Vector2& size, GUIWindow* parent)
    : soundLibrary(library),
      soundName(description.soundName),
      diffuseFile(description.diffuseFile),
      alphaFile(description.alphaFile),
      maskFile(description.maskFile),
      diffuseIsPicture(Extension(description.diffuseFile) != "ogv"),
      packedAlpha(description.alphaFile == description.diffuseFile),
      displaySize(size),
      parentWindow(parent) {
    timer = TimerManager::Instance()->CreateTimer(false, 0.0);
    timer->Update();
    // The timer starts paused; Play unpauses it, and Pause, Stop and SetPaused pause it again.
    timer->paused = true;
    window = GUIManager::Instance()->CreateWindow(position, size, nullptr, &EmptyDescriptor(), parent);
    // The window stays hidden until CreateTexture restores the player's visible flag.
    SetVisibleFlag(*window, false);
}

VideoPlayer::~VideoPlayer() {
    // Released first, while the window and its model still exist.
    ReleaseTexture();
    maskPicture.reset();
    colourPicture.reset();
    colourVideo.reset();
    alphaVideo.reset();
    StopSound();
    if (TimerManager* timers = TimerManager::Instance()) timers->DeleteTimer(timer);
    // The window is deleted only when the manager still exists and the window was still in its
    // list.
    if (GUIManager* gui = GUIManager::Instance(); gui && gui->windows.Remove(window)) {
        gui->RemoveTopWindow(window);
        delete window;
    }
}

bool VideoPlayer::IsShown() const { return window->effectiveAlpha > kShownAlpha; }

bool VideoPlayer::HasLayers() const {
    // Update uses this to tell whether the texture has to be made again after ReleaseTexture.
    return window->model && window->model->shader && !window->model->shader->layers.empty();
}

VideoFile* VideoPlayer::Master() const {
    // The stream whose end decides between looping and stopping: the colour video, or the alpha
    // video when the colour is a picture or absent.
    return colourVideo && !diffuseIsPicture ? colourVideo.get() : alphaVideo.get();
}

void VideoPlayer::StartSound() {
    if (soundLibrary && !soundName.empty()) soundLibrary->PlaySound(soundName, false, 0.2f);
}

void VideoPlayer::PauseSound() {
    if (soundLibrary && !soundName.empty()) soundLibrary->PauseSound(soundName, false, 0.5f);
}

void VideoPlayer::StopSound() {
    if (soundLibrary && !soundName.empty()) soundLibrary->StopSound(soundName, false, 0.5f);
}

bool VideoPlayer::IsReady() const {
    // Every layout needs the texture. Each layout then needs headers read in the videos it uses,
    // and an empty file name needs none.
    if (!texture) return false;
    if (diffuseIsPicture) return alphaFile.empty() || (alphaVideo && alphaVideo->state >= VideoFile::StateHeadersRead);
    if (packedAlpha) return diffuseFile.empty() || (colourVideo && colourVideo->state >= VideoFile::StateHeadersRead);
    if (!alphaFile.empty() && !(alphaVideo && alphaVideo->state >= VideoFile::StateHeadersRead)) return false;
    return diffuseFile.empty() || (colourVideo && colourVideo->state >= VideoFile::StateHeadersRead);
}

void VideoPlayer::Open() {
    // The layout is worked out again from the current file names, so a changed name takes effect
    // at the next open.
    packedAlpha = alphaFile == diffuseFile;
    diffuseIsPicture = Extension(diffuseFile) != "ogv";
    // Play and LoadState call Open each time, and a ready player returns here unchanged.
    if (IsReady()) return;
    // Starting, seeking to 0 and forcing one packet puts the first frame in the buffer for the
    // Upload that ends each layout.
    const auto rewind = [](VideoFile& video) {
        video.Start();
        video.SeekToTime(0.0);
        video.DecodeFrame(true, 0.0);
    };
    if (diffuseIsPicture) {
        if (alphaFile.empty()) {
            // Nothing is opened and the texture stays absent, so while the window is shown each
            // Update calls Open again and repeats the warning.
            LogWarning(L"VideoPlayer: video_alpha_file is not set for diffuse_file '" + ToWide(diffuseFile) + L")'!");
            return;
        }
        if (!alphaVideo) alphaVideo = std::make_unique<VideoFile>(alphaFile);
        // The picture takes the alpha video's size, and LoadColourPicture resizes it to match.
        videoWidth = alphaVideo->width;
        videoHeight = alphaVideo->height;
        CreateTexture(displaySize);
        LoadMask();
        LoadColourPicture();
        rewind(*alphaVideo);
        Upload();
        return;
    }
    if (packedAlpha) {
        if (!colourVideo) colourVideo = std::make_unique<VideoFile>(diffuseFile);
        videoWidth = colourVideo->width;
        videoHeight = colourVideo->height;
        // The packed layout passes the video's own size rather than the display size, so the
        // window takes the video's size.
        CreateTexture(Vector2{static_cast<float>(videoWidth), static_cast<float>(videoHeight)});
        LoadMask();
        rewind(*colourVideo);
        Upload();
        return;
    }
    if (!colourVideo) colourVideo = std::make_unique<VideoFile>(diffuseFile);
    if (!alphaFile.empty() && !alphaVideo) alphaVideo = std::make_unique<VideoFile>(alphaFile);
    videoWidth = colourVideo->width;
    videoHeight = colourVideo->height;
    CreateTexture(displaySize);
    LoadMask();
    rewind(*colourVideo);
    if (alphaVideo) rewind(*alphaVideo);
    Upload();
}

void VideoPlayer::CreateTexture(const Vector2& size) {
    // Each side rises to the next power of two: a 640 by 480 video gets 1024 by 512, and the frame
    // fills columns 0..639 of rows 0..479.
    const std::uint32_t textureWidth = NextPowerOfTwo(videoWidth);
    const std::uint32_t textureHeight = NextPowerOfTwo(videoHeight);
    // The conversion writes the whole frame: a texture the device cannot hold would be cut short.
    const RenderSystem* renderSystem = RenderSystem::Instance();
    if (textureWidth > renderSystem->maxTextureWidth || textureHeight > renderSystem->maxTextureHeight) {
        const std::string& file = diffuseIsPicture ? alphaFile : diffuseFile;
        throw FileError(L"Incorrect file '" + ToWide(file) + L"' format");
    }
    auto image = std::make_unique<Image>();
    image->Create(textureWidth, textureHeight, 32, true, 0, Image::FormatBGRA);
    // Zeroing leaves the padding outside the frame fully transparent.
    std::memset(image->data, 0, image->size);
    // Opaque black inside a transparent one-pixel border until the first frame arrives.
    for (std::uint32_t y = 1; y + 1 < videoHeight; ++y)
        for (std::uint32_t x = 1; x + 1 < videoWidth; ++x)
            image->data[(static_cast<std::size_t>(y) * textureWidth + x) * 4 + 3] = 255;

    ShaderManager* shaders = ShaderManager::Instance();
    // The unique_ptr gives the image up here, and the texture manager receives the raw pointer
    // under the diffuse file's name.
    Texture2D* made = shaders->textureManager->GetTextureFromImage(image.release(), false, false, diffuseFile.c_str());
    ShaderDescriptor descriptor;
    descriptor.AddLayer(diffuseFile, false, true);
    Shader* shader = shaders->GetShader(descriptor, ShaderManager::ModeManaged, false, true, -1);
    if (!shader->layerStates.empty() && shader->layerStates[0]->textures &&
        !shader->layerStates[0]->textures->frameTextures.empty()) {
        Texture2D*& slot = shader->layerStates[0]->textures->frameTextures[0];
        // Players of one video share the texture and the layer: the layer holds one use of it.
        if (slot != made) {
            shaders->textureManager->ReleaseTexture(slot);
            slot = made;
        } else {
            shaders->textureManager->ReleaseTexture(made);
        }
    } else {
        // Without a layer slot, the new texture is not kept.
        shaders->textureManager->ReleaseTexture(made);
    }

    // A display size of zero on both sides falls back to the video's size.
    const bool sized = size.x > kShownAlpha || size.y > kShownAlpha;
    window->SetSize(sized ? size : Vector2{static_cast<float>(videoWidth), static_cast<float>(videoHeight)});
    if (Model* model = window->model) {
        model->SetUniqueShader(*shader);
        model->shader->alphaBlend = true;
        model->shader->blendSource = kBlendSourceAlpha;
        model->shader->blendDestination = kBlendInverseSourceAlpha;
        // With a model, the texture is read from the model's shader after SetUniqueShader, which
        // is the shader the window draws with.
        texture = model->shader->GetLayerTexture(0);
    } else {
        texture = shader->GetLayerTexture(0);
    }
    textureImage = texture ? texture->image.get() : nullptr;
    SetVisibleFlag(*window, visible);
    // The shader from GetShader is released only after the model and the texture pointer have been
    // taken from it.
    shaders->ReleaseShader(shader);

    if (Model* model = window->model; model && model->GetActiveVertexBuffer()) {
        VertexBuffer& vertices = *model->GetActiveVertexBuffer();
        // The UVs cut the padding off: 640 of 1024 gives u 0.625, and 480 of 512 gives v 0.9375.
        const float u = static_cast<float>(videoWidth) / static_cast<float>(textureWidth);
        const float v = static_cast<float>(videoHeight) / static_cast<float>(textureHeight);
        const float corners[4][2] = {{u, 0.0f}, {u, v}, {0.0f, 0.0f}, {0.0f, v}};
        std::uint8_t* vertex = vertices.Lock(0, 4);
        // Up to four vertices get their corners at the buffer's UV offset; a buffer with fewer
        // vertices gets fewer.
        for (std::uint32_t i = 0; i < 4 && i < vertices.vertexCount; ++i)
            std::memcpy(vertex + i * vertices.stride + vertices.UvOffset(), corners[i], sizeof corners[i]);
        vertices.Unlock();
    }
}

void VideoPlayer::ReleaseTexture() {
    if (Model* model = window->model) {
        // The model keeps blending with an empty shader. With texture null, IsReady turns false,
        // so the next shown Update opens the player again and rebuilds the texture.
        model->SetShader(EmptyDescriptor());
        model->shader->alphaBlend = true;
        model->shader->blendSource = kBlendSourceAlpha;
        model->shader->blendDestination = kBlendInverseSourceAlpha;
    }
    texture = nullptr;
    textureImage = nullptr;
    SetVisibleFlag(*window, false);
}

void VideoPlayer::LoadMask() {
    if (maskFile.empty()) return;
    Image loaded;
    // A picture that cannot be read leaves the mask as the failed read left it.
    Image::Load(maskFile, loaded, true);
    if (loaded.width != videoWidth || loaded.height != videoHeight) {
        LogWarning(L"VideoPlayer: Mask image '" + ToWide(maskFile) + L"' size (" + std::to_wstring(loaded.width) +
                   L" " + std::to_wstring(loaded.height) + L") is not equal to video size (" +
                   std::to_wstring(videoWidth) + L" " + std::to_wstring(videoHeight) + L")'!");
        // A picture that failed to load has no data and is not resized. The mask below then stays
        // all zero, and every pixel of the video becomes transparent.
        if (loaded.data) loaded.Resize(videoWidth, videoHeight);
    }
    // Only each pixel's first byte is kept, so the copy below and every frame's conversion agree.
    maskPicture = std::make_unique<Image>();
    maskPicture->Create(videoWidth, videoHeight, 8, true);
    std::memset(maskPicture->data, 0, maskPicture->size);
    const std::uint32_t n = loaded.BytesPerPixel();
    if (loaded.data && n > 0 && loaded.width == videoWidth && loaded.height == videoHeight) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(videoWidth) * videoHeight; ++i)
            maskPicture->data[i] = loaded.data[i * n];
    }
    // With no alpha video, the mask is also written straight into the texture's alpha bytes, so
    // the texture takes the mask's shape before the next Upload. The raw byte is used here, not m
    // x 255 >> 8.
    if (alphaVideo || !textureImage || !textureImage->colorImage) return;
    Image& target = *textureImage->colorImage;
    if (!target.data || target.bitsPerPixel != 32) return;
    for (std::uint32_t y = 0; y < videoHeight && y < target.height; ++y)
        for (std::uint32_t x = 0; x < videoWidth && x < target.width; ++x)
            target.data[(static_cast<std::size_t>(y) * target.width + x) * 4 + 3] =
                maskPicture->data[static_cast<std::size_t>(y) * videoWidth + x];
}

void VideoPlayer::LoadColourPicture() {
    // A picture already loaded is kept; Update frees it only when it releases the texture.
    if (!diffuseIsPicture || diffuseFile.empty() || colourPicture) return;
    auto picture = std::make_unique<Image>();
    Image::Load(diffuseFile, *picture, true);
    // A picture whose load left no data is still stored, and PictureWithAlphaVideo then writes
    // nothing.
    if (picture->data && (picture->width != videoWidth || picture->height != videoHeight))
        picture->Resize(videoWidth, videoHeight);
    colourPicture = std::move(picture);
}

void VideoPlayer::Upload() {
    if (!texture || !textureImage || !textureImage->colorImage) return;
    Image& target = *textureImage->colorImage;
    const VideoFrameConverter::Area area{videoWidth, videoHeight};
    const VideoFile* colour = colourVideo.get();
    const VideoFile* alpha = alphaVideo.get();
    // The first matching layout wins, in this order: colour with alpha video, colour with mask,
    // packed, colour alone, then picture with alpha video. A mask therefore takes precedence over
    // packed alpha.
    if (colour && !diffuseIsPicture && alpha) {
        // A source that is not Usable, for example while seeking or after Stop marked it ended,
        // leaves the texture's last pixels in place. Those pixels are still mipmapped and
        // uploaded.
        if (Usable(colour) && Usable(alpha))
            VideoFrameConverter::WithAlphaVideo(colour->frameBuffer, alpha->frameBuffer, alpha->info.offset_x, target,
                                                area);
    } else if (colour && maskPicture) {
        if (Usable(colour)) VideoFrameConverter::WithMask(colour->frameBuffer, *maskPicture, target, area);
    } else if (colour && packedAlpha) {
        if (Usable(colour)) VideoFrameConverter::PackedAlpha(colour->frameBuffer, target, area);
    } else if (colour) {
        if (Usable(colour)) VideoFrameConverter::Opaque(colour->frameBuffer, target, area);
    } else if (alpha && colourPicture) {
        if (Usable(alpha))
            VideoFrameConverter::PictureWithAlphaVideo(*colourPicture, alpha->frameBuffer, alpha->info.offset_x, target,
                                                       area);
    }
    textureImage->GenerateMipmaps();
    texture->Upload();
}

void VideoPlayer::Update() {
    const bool shown = IsShown();
    if (!IsReady()) {
        // A hidden player that is not ready does nothing, so a video opens only once its window
        // shows.
        if (!shown) return;
        Open();
    }
    if (shown && !HasLayers()) {
        // A player shown again after being hidden rebuilds the texture, mask and picture that
        // hiding freed.
        CreateTexture(displaySize);
        LoadMask();
        LoadColourPicture();
        // A stopped player shows its first frame: each video is started, decodes one packet and is
        // uploaded. Only then is each marked ended, because Usable refuses an ended video's
        // buffer.
        if (state == StateStopped) {
            for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
                if (!video) continue;
                video->Start();
                video->DecodeFrame(true, 0.0);
            }
            Upload();
            for (VideoFile* video : {colourVideo.get(), alphaVideo.get()})
                if (video && video->state >= VideoFile::StateHeadersRead) video->state = VideoFile::StateEnded;
        }
    }
    if (state == StatePlaying && !paused) {
        timer->Update();
        // Both videos decode against the same timer time and the same speed, so they stay in step.
        const double t = timer->time;
        for (VideoFile* video : {colourVideo.get(), alphaVideo.get()})
            if (video) video->speed = speed;
        const bool newColour = colourVideo && colourVideo->DecodeFrame(false, t);
        const bool newAlpha = alphaVideo && alphaVideo->DecodeFrame(false, t);
        for (VideoFile* video : {colourVideo.get(), alphaVideo.get()})
            if (video) video->DecodeFrame(false, t);
        VideoFile* master = Master();
        bool looped = false;
        // The master's end drives the whole player. Looping rewinds, which already uploads the
        // first frame, and Play then returns at its state check because the state is still
        // playing.
        if (master && master->state == VideoFile::StateEnded) {
            if (loop) {
                Rewind();
                Play();
                looped = true;
            } else {
                Stop();
            }
        }
        // After a loop the upload is skipped, since Rewind has done it. While hidden, videos keep
        // decoding but nothing is uploaded.
        if (!looped && (newColour || newAlpha) && shown && (colourVideo || (diffuseIsPicture && alphaVideo))) Upload();
    }
    // A hidden player frees its texture, mask and picture, while its videos stay open.
    if (!shown && HasLayers()) {
        ReleaseTexture();
        maskPicture.reset();
        colourPicture.reset();
    }
}

void VideoPlayer::Play() {
    Open();
    if (state == StatePlaying) return;
    if (state == StateStopped) {
        // From the start, as the first play: the clock at 0, not at the end of the first frame.
        Rewind();
    } else if (state != StateCreated) {
        // A paused player resumes at the master video's time, so the timer matches the frame on
        // screen; a time under 0.0001 counts as 0.
        timer->Update();
        const VideoFile* master = Master();
        timer->time = master && master->time >= 0.0001 ? master->time : 0.0;
    }
    // A created player skips this step, because Open has already started and rewound its videos.
    if (state != StateCreated) {
        for (VideoFile* video : {colourVideo.get(), alphaVideo.get()})
            if (video) video->Start();
    }
    StartSound();
    if (timer->paused) {
        timer->Update();
        timer->paused = false;
    }
    state = StatePlaying;
}

void VideoPlayer::Pause() {
    // Only a playing player pauses.
    if (state != StatePlaying) return;
    timer->Update();
    timer->paused = true;
    PauseSound();
    state = StatePaused;
}

void VideoPlayer::Stop() {
    if (state == StateStopped) return;
    timer->Update();
    // Stop leaves the timer paused at 0 and every opened video rewound but marked ended, so Upload
    // leaves the texture as it was until Play.
    timer->paused = true;
    timer->time = 0.0;
    for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
        if (!video) continue;
        video->Rewind();
        if (video->state >= VideoFile::StateHeadersRead) video->state = VideoFile::StateEnded;
    }
    StopSound();
    state = StateStopped;
}

void VideoPlayer::Rewind() {
    for (VideoFile* video : {colourVideo.get(), alphaVideo.get()}) {
        if (!video) continue;
        video->Rewind();
        // Each video decodes one packet after rewinding, so its buffer holds the first frame for
        // the Upload below.
        video->DecodeFrame(true, 0.0);
    }
    // The first frame is on the screen from the start, as when the player opened.
    Upload();
    timer->Update();
    timer->time = 0.0;
}

void VideoPlayer::SeekColour(double t) {
    if (colourVideo) {
        colourVideo->SeekToTime(t);
        // One packet is forced after the seek so that the buffer holds the frame at t, and the
        // timer then jumps to t. SeekAlpha does the same, so when both run the later call sets the
        // timer.
        colourVideo->DecodeFrame(true, t);
    }
    timer->Update();
    timer->time = t;
}

void VideoPlayer::SeekAlpha(double t) {
    if (alphaVideo) {
        alphaVideo->SeekToTime(t);
        alphaVideo->DecodeFrame(true, t);
    }
    timer->Update();
    timer->time = t;
}

void VideoPlayer::SetPaused(bool pause) {
    // This flag stops decoding in Update without changing the player state. The timer's pause
    // changes only when it differs.
    paused = pause;
    if (timer->paused != pause) {
        timer->Update();
        timer->paused = pause;
    }
}

void VideoPlayer::SaveState(VideoPlayerState& record) const {
    // A missing video saves time 0, and LoadState seeks only the videos the record says existed.
    record.colourTime = colourVideo ? colourVideo->time : 0.0;
    record.alphaTime = alphaVideo ? alphaVideo->time : 0.0;
    record.speed = speed;
    record.state = state;
    record.hasColourVideo = colourVideo != nullptr;
    record.hasAlphaVideo = alphaVideo != nullptr;
    record.loop = loop;
}

void VideoPlayer::LoadState(const VideoPlayerState& record) {
    // Speed is restored first, so the videos take it at the next playing Update.
    speed = record.speed;
    // A player that has not played yet has no video to seek: the saved times would be lost and the
    // play would begin at the start.
    if (record.hasColourVideo || record.hasAlphaVideo) Open();
    if (record.hasColourVideo) SeekColour(record.colourTime);
    if (record.hasAlphaVideo) SeekAlpha(record.alphaTime);
    // The saved state is applied after the seeks; a created state changes nothing.
    switch (record.state) {
        case StatePlaying:
            Play();
            break;
        case StateStopped:
            Stop();
            break;
        case StatePaused:
            Pause();
            break;
        default:
            break;
    }
    // Loop is set last, after Play, Stop or Pause has run.
    loop = record.loop;
}

}  // namespace GameTools
