/*
 * Test support for the DirectSound 8 back end: a hidden window for the cooperative level, a device
 * factory that wraps an offline DirectSound device in counting objects, and a fixture that
 * installs the back end together with a sound manager. CountingDevice::Factory creates the offline
 * device and hands back a Device wrapper. A primary buffer made through that wrapper becomes a
 * CountingPrimary, and a listener queried from it becomes a CountingListener; all three write to
 * the same CountingDevice counters and obey its failAt choice. DS8Fixture instead gives the back
 * end a plain factory. Render pulls interleaved stereo from that device, and Left and Right split
 * it.
 */
#include "tests/screensaver/sound/DS8TestSupport.h"

#include "platform/dsound8/DSound8Offline.h"
#include "platform/win32/window/Win32Window.h"
#include "screensaver/sound/SoundFileReaderOGG.h"

namespace DS8Test {

namespace {

// Registered by each TestWindow and unregistered by its destructor, so the class exists only while
// a window object lives.
constexpr const wchar_t* kWindowClass = L"DirectSound back-end test window";

// Passes every call to the real listener and counts each Release in listenerReleases. Its own
// count starts at 1 for the reference QueryInterface handed out, and it deletes itself when that
// count reaches zero, after releasing the real listener.
class CountingListener : public IDirectSound3DListener {
public:
    CountingListener(IDirectSound3DListener* real, CountingDevice& counts) : m_real(real), m_counts(counts) {}
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override { return m_real->QueryInterface(iid, out); }
    ULONG AddRef() override {
        ++m_refs;
        return m_real->AddRef();
    }
    ULONG Release() override {
        ++m_counts.listenerReleases;
        const ULONG left = m_real->Release();
        if (--m_refs == 0) delete this;
        return left;
    }
    HRESULT GetPosition(D3DVECTOR* position) override { return m_real->GetPosition(position); }
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override {
        return m_real->SetPosition(x, y, z, apply);
    }
    HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) override { return m_real->GetOrientation(front, top); }
    HRESULT SetOrientation(D3DVALUE xf, D3DVALUE yf, D3DVALUE zf, D3DVALUE xt, D3DVALUE yt, D3DVALUE zt,
                           DWORD apply) override {
        return m_real->SetOrientation(xf, yf, zf, xt, yt, zt, apply);
    }
    HRESULT CommitDeferredSettings() override { return m_real->CommitDeferredSettings(); }

private:
    IDirectSound3DListener* m_real;
    CountingDevice& m_counts;
    int m_refs = 1;
};

// primaryRefs in the shared CountingDevice counts references on this wrapper, starting with the
// one CreateSoundBuffer returned; the wrapper deletes itself once that count is zero. Only
// SetFormat and listener queries differ from the real buffer.
class CountingPrimary : public IDirectSoundBuffer {
public:
    CountingPrimary(IDirectSoundBuffer* real, CountingDevice& counts) : m_real(real), m_counts(counts) {
        ++m_counts.primaryRefs;
    }
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override {
        // With FailAt::Listener the query fails before reaching the real buffer, so no listener
        // reference is taken and nothing needs releasing.
        if (iid == IID_IDirectSound3DListener && m_counts.failAt == FailAt::Listener) return DSERR_NOINTERFACE;
        const HRESULT result = m_real->QueryInterface(iid, out);
        // Only the listener interface is wrapped; any other interface comes back as the real
        // object, uncounted.
        if (SUCCEEDED(result) && iid == IID_IDirectSound3DListener)
            *out = new CountingListener(static_cast<IDirectSound3DListener*>(*out), m_counts);
        return result;
    }
    ULONG AddRef() override {
        ++m_counts.primaryRefs;
        return m_real->AddRef();
    }
    ULONG Release() override {
        --m_counts.primaryRefs;
        ++m_counts.primaryReleases;
        const ULONG left = m_real->Release();
        if (m_counts.primaryRefs == 0) delete this;
        return left;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override { return m_real->GetCurrentPosition(play, write); }
    HRESULT GetStatus(DWORD* status) override { return m_real->GetStatus(status); }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* r1, DWORD* b1, LPVOID* r2, DWORD* b2, DWORD flags) override {
        return m_real->Lock(offset, bytes, r1, b1, r2, b2, flags);
    }
    HRESULT Unlock(LPVOID r1, DWORD b1, LPVOID r2, DWORD b2) override { return m_real->Unlock(r1, b1, r2, b2); }
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        return m_real->Play(reserved, priority, flags);
    }
    HRESULT SetCurrentPosition(DWORD position) override { return m_real->SetCurrentPosition(position); }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override {
        // With FailAt::PrimaryFormat the real format is never changed and the back end sees
        // DSERR_BADFORMAT.
        return m_counts.failAt == FailAt::PrimaryFormat ? DSERR_BADFORMAT : m_real->SetFormat(format);
    }
    HRESULT SetVolume(LONG volume) override { return m_real->SetVolume(volume); }
    HRESULT SetFrequency(DWORD frequency) override { return m_real->SetFrequency(frequency); }
    HRESULT Stop() override { return m_real->Stop(); }
    HRESULT Restore() override { return m_real->Restore(); }

private:
    IDirectSoundBuffer* m_real;
    CountingDevice& m_counts;
};

// Keeps its reference count only in deviceRefs and never forwards AddRef or Release, so the real
// device keeps the single reference from its creation and gives it up in the destructor once the
// count reaches zero.
class Device : public IDirectSound8 {
public:
    Device(IDirectSound8* real, CountingDevice& counts) : m_real(real), m_counts(counts) { ++m_counts.deviceRefs; }
    HRESULT QueryInterface(REFIID iid, LPVOID* out) override { return m_real->QueryInterface(iid, out); }
    ULONG AddRef() override { return static_cast<ULONG>(++m_counts.deviceRefs); }
    ULONG Release() override {
        ++m_counts.deviceReleases;
        const int left = --m_counts.deviceRefs;
        if (left == 0) delete this;
        // A surplus Release drives deviceRefs below zero; the returned count is clamped at 0 so
        // the caller never sees a negative.
        return static_cast<ULONG>(left < 0 ? 0 : left);
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        return m_counts.failAt == FailAt::CooperativeLevel ? DSERR_INVALIDPARAM
                                                           : m_real->SetCooperativeLevel(window, level);
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
        const bool primary = desc && (desc->dwFlags & DSBCAPS_PRIMARYBUFFER);
        // A forced primary failure leaves *buffer null without touching the real device, so the
        // back end has no buffer to release and primaryReleases stays 0.
        if (primary && m_counts.failAt == FailAt::PrimaryBuffer) {
            *buffer = nullptr;
            return DSERR_ALLOCATED;
        }
        const HRESULT result = m_real->CreateSoundBuffer(desc, buffer, outer);
        // Only the primary buffer is wrapped; secondary buffers are handed back as the real ones.
        if (SUCCEEDED(result) && primary) *buffer = new CountingPrimary(*buffer, m_counts);
        return result;
    }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
        return m_real->DuplicateSoundBuffer(original, duplicate);
    }

private:
    // Private so that the object is deleted only from Release.
    ~Device() override { m_real->Release(); }

    IDirectSound8* m_real;
    CountingDevice& m_counts;
};

}  // namespace

TestWindow::TestWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    // Without WS_VISIBLE the window is never shown; only its handle is passed on.
    handle = CreateWindowExW(0, kWindowClass, L"", WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

TestWindow::~TestWindow() {
    // IsWindow guards a failed creation, where handle stays null.
    if (IsWindow(handle)) DestroyWindow(handle);
    UnregisterClassW(kWindowClass, nullptr);
}

ScenePlayer::SoundSystem_DS8::DeviceFactory CountingDevice::Factory() {
    // The lambda captures this, so the CountingDevice must outlive every call and every Device
    // made, which refer to its counters. The out pointer is cleared first, so a failing call
    // leaves it null.
    return [this](LPDIRECTSOUND8* out) -> HRESULT {
        *out = nullptr;
        if (failAt == FailAt::CreateDevice) return DSERR_NODRIVER;
        IDirectSound8* device = nullptr;
        const HRESULT result = Platform::DirectSoundCreateOffline(kOutputRate, &device);
        if (FAILED(result)) return result;
        // Kept so that a test can reach the real device; the back end only ever sees the wrapper.
        real = device;
        *out = new Device(device, *this);
        return DS_OK;
    };
}

void DS8Fixture::SetUp() {
    SoundFixture::SetUp();
    ScenePlayer::RegisterSoundReaders();
    m_window = std::make_unique<TestWindow>();
    ASSERT_NE(m_window->handle, nullptr);
    // The fixture's system uses the offline device directly, without counters, and with 3D off
    // through the first argument.
    Halvorn::SoundSystem::Instance(new ScenePlayer::SoundSystem_DS8(
        false, [](LPDIRECTSOUND8* out) { return Platform::DirectSoundCreateOffline(kOutputRate, out); },
        m_window->handle));
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
}

void DS8Fixture::TearDown() {
    // ParkSound runs while the window still exists; the window is destroyed before the base
    // fixture tears down.
    SoundTest::ParkSound();
    m_window.reset();
    SoundFixture::TearDown();
}

ScenePlayer::SoundSystem_DS8& DS8Fixture::System() {
    // The reference cast throws std::bad_cast if the installed system is another back end.
    return dynamic_cast<ScenePlayer::SoundSystem_DS8&>(*Halvorn::SoundSystem::Instance());
}

std::vector<std::int16_t> DS8Fixture::Render(std::size_t frames) {
    // Prefilled with 0x5555 rather than zero, so samples the renderer leaves unwritten cannot pass
    // for silence; 735 frames fill 1470 samples.
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    EXPECT_TRUE(Platform::DirectSoundRenderOffline(System().device, out.data(), frames));
    return out;
}

std::vector<int> Left(const std::vector<std::int16_t>& stereo) {
    std::vector<int> left;
    // Even indices: {L0, R0, L1, R1} gives {L0, L1}; a trailing odd sample counts as left.
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

std::vector<int> Right(const std::vector<std::int16_t>& stereo) {
    std::vector<int> right;
    // Odd indices, so an odd-length input drops its last sample.
    for (std::size_t i = 1; i < stereo.size(); i += 2) right.push_back(stereo[i]);
    return right;
}

}  // namespace DS8Test
