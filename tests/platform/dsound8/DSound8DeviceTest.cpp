// The device: creation with and without an audio output, the cooperative level, buffer creation
// and its refusals, the primary buffer with its format and 3D listener, and the result names.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win32/window/Win32Window.h"
#include "tests/platform/dsound8/DSound8TestSupport.h"

namespace {

using namespace DSound8Test;

TEST(DirectSoundCreate8, OpensTheDefaultOutput) {
    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    ReleasePtr<IDirectSound8> owner(device);
    void* same = nullptr;
    ASSERT_EQ(device->QueryInterface(IID_IDirectSound8, &same), DS_OK);
    EXPECT_EQ(same, device);
    // QueryInterface for the same interface returned the same pointer and added a reference, so
    // this Release leaves only the owner's.
    EXPECT_EQ(device->Release(), 1u);
    // Its buffers are mixed on the output's own thread, never offline.
    std::int16_t frame[2];
    EXPECT_FALSE(Platform::DirectSoundRenderOffline(device, frame, 1));
    auto buffer = Secondary(device, Pcm(22050, 1, 16), 4410);
    ASSERT_TRUE(buffer);
    // A looping secondary buffer on this device can be started.
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
}

// SDL's audio started with a driver that does not exist, for one test.
class NoAudioDriver : public ::testing::Test {
protected:
    // Remembers SDL_AUDIODRIVER and whether SDL audio was running, stops audio if so, then names a
    // driver that does not exist so the next open must fail.
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        m_driver = driver ? driver : "";
        m_wasStarted = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (m_wasStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    void TearDown() override {
        // An empty or missing value is restored as unset, any other as it was, and audio is
        // restarted only if SetUp stopped it.
        if (m_driver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", m_driver.c_str(), 1);
        if (m_wasStarted) SDL_InitSubSystem(SDL_INIT_AUDIO);
    }

private:
    std::string m_driver;
    bool m_wasStarted = false;
};

TEST_F(NoAudioDriver, CreationFailsWithNoDriver) {
    // Starts non-null so the test can see failure clear it.
    IDirectSound8* device = reinterpret_cast<IDirectSound8*>(0x1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
}

TEST(DirectSoundCreate8, RefusesOtherDevicesAndAggregation) {
    IDirectSound8* device = nullptr;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A device GUID other than the null default is refused as having no driver.
    EXPECT_EQ(DirectSoundCreate8(&other, &device, nullptr), DSERR_NODRIVER);
    int outer = 0;
    // A non-null outer object asks for aggregation, which is refused.
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, reinterpret_cast<LPUNKNOWN>(&outer)), DSERR_NOAGGREGATION);
    EXPECT_EQ(device, nullptr);
    // A null out pointer is an invalid parameter.
    EXPECT_EQ(DirectSoundCreate8(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
}

// An offline device beside a window of the stand-in, as the screensaver has.
class DirectSoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW c{};
        c.lpfnWndProc = &DefWindowProcW;
        c.lpszClassName = L"DirectSound test window";
        ASSERT_NE(RegisterClassW(&c), 0);
        m_window =
            CreateWindowExW(0, c.lpszClassName, L"", WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        device = OfflineDevice(22050);
        ASSERT_TRUE(device);
    }
    void TearDown() override {
        device.reset();
        // A test may already have destroyed the window, so it is destroyed here only if still
        // alive.
        if (IsWindow(m_window)) DestroyWindow(m_window);
        EXPECT_TRUE(UnregisterClassW(L"DirectSound test window", nullptr));
        Platform::ResetWin32State();
    }

    // Asks for a primary buffer with the given flags and with no size and no format, since the
    // refusals test shows that either one is rejected. The result is checked against expected, and
    // the returned owner is empty when creation failed.
    ReleasePtr<IDirectSoundBuffer> Primary(DWORD flags, HRESULT expected = DS_OK) {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, 0, 0, nullptr, DS3DALG_DEFAULT};
        IDirectSoundBuffer* primary = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &primary, nullptr), expected);
        return ReleasePtr<IDirectSoundBuffer>(primary);
    }

    HWND m_window = nullptr;
    ReleasePtr<IDirectSound8> device;
};

TEST_F(DirectSoundDevice, CooperativeLevelNeedsALiveWindow) {
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(m_window, 0), DSERR_INVALIDPARAM);
    // DSSCL_WRITEPRIMARY is a known level but is refused as unsupported.
    EXPECT_EQ(device->SetCooperativeLevel(m_window, DSSCL_WRITEPRIMARY), DSERR_UNSUPPORTED);
    EXPECT_EQ(device->SetCooperativeLevel(m_window, DSSCL_EXCLUSIVE), DS_OK);
    DestroyWindow(m_window);
    // Once the window is destroyed, the same handle is refused.
    EXPECT_EQ(device->SetCooperativeLevel(m_window, DSSCL_EXCLUSIVE), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundDevice, PrimaryFormatIsCheckedAtAPriorityLevel) {
    auto primary = Primary(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME);
    ASSERT_TRUE(primary);
    WAVEFORMATEX format = Pcm(22050, 2, 16);
    // With no cooperative level set yet, changing the format is refused.
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(m_window, DSSCL_NORMAL), DS_OK);
    // DSSCL_NORMAL is below priority, so the change is still refused.
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(m_window, DSSCL_EXCLUSIVE), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(primary->SetFormat(nullptr), DSERR_INVALIDPARAM);
    WAVEFORMATEX wrongAlign = format;
    // Two channels of 16 bits need a 4-byte block (2 × 16 / 8), so 2 is a bad format.
    wrongAlign.nBlockAlign = 2;
    EXPECT_EQ(primary->SetFormat(&wrongAlign), DSERR_BADFORMAT);

    // The one primary buffer, never lost, and nothing to lock or move.
    auto again = Primary(DSBCAPS_PRIMARYBUFFER);
    // Asking again gives back the same primary object.
    EXPECT_EQ(again.get(), primary.get());
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(primary.get()), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(primary->Restore(), DS_OK);
    void* region = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(primary->Lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(primary->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    void* listener = nullptr;
    // This primary was made without DSBCAPS_CTRL3D, so it yields no listener, unlike the one in
    // the 3D test.
    EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, &listener), DSERR_NOINTERFACE);
    IDirectSoundBuffer* duplicate = nullptr;
    // A primary buffer cannot be duplicated.
    EXPECT_EQ(device->DuplicateSoundBuffer(primary.get(), &duplicate), DSERR_INVALIDCALL);
}

TEST_F(DirectSoundDevice, BufferDescriptionsOutsideWhatIsDocumentedAreRefused) {
    const WAVEFORMATEX good = Pcm(22050, 1, 16);
    WAVEFORMATEX notPcm = good;
    notPcm.wFormatTag = 3;
    const WAVEFORMATEX bits24 = Pcm(22050, 1, 24);
    const WAVEFORMATEX channels3 = Pcm(22050, 3, 16);
    WAVEFORMATEX wrongRate = good;
    // Mono 16-bit at 22050 Hz needs 44100 bytes per second (22050 × 2), so 22050 is off.
    wrongRate.nAvgBytesPerSec = 22050;
    const WAVEFORMATEX tooSlow = Pcm(DSBFREQUENCY_MIN - 1, 1, 16);
    // Size 36 is the layout a 32-bit program passes and is accepted beside sizeof. The 24-bit and
    // three-channel sizes, 99 = 33 × 3 and 102 = 17 × 6, are whole blocks, so only the format is
    // at fault.
    const struct {
        const char* name;
        DWORD size, flags, bytes;
        const WAVEFORMATEX* format;
        HRESULT result;
    } cases[] = {
        {"record as packed on 32 bits", 36, DSBCAPS_STATIC, 100, &good, DS_OK},
        {"record of another size", 20, DSBCAPS_STATIC, 100, &good, DSERR_INVALIDPARAM},
        {"no format", sizeof(DSBUFFERDESC), 0, 100, nullptr, DSERR_INVALIDPARAM},
        {"not PCM", sizeof(DSBUFFERDESC), 0, 100, &notPcm, DSERR_BADFORMAT},
        {"24 bits", sizeof(DSBUFFERDESC), 0, 99, &bits24, DSERR_BADFORMAT},
        {"three channels", sizeof(DSBUFFERDESC), 0, 102, &channels3, DSERR_BADFORMAT},
        {"bytes per second off", sizeof(DSBUFFERDESC), 0, 100, &wrongRate, DSERR_BADFORMAT},
        {"rate below the range", sizeof(DSBUFFERDESC), 0, 100, &tooSlow, DSERR_BADFORMAT},
        {"smaller than the least", sizeof(DSBUFFERDESC), 0, DSBSIZE_MIN - 1, &good, DSERR_INVALIDPARAM},
        {"larger than the most", sizeof(DSBUFFERDESC), 0, DSBSIZE_MAX + 1, &good, DSERR_INVALIDPARAM},
        {"primary with a size", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 100, nullptr, DSERR_INVALIDPARAM},
        {"primary with a format", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, &good, DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        DSBUFFERDESC desc{c.size, c.flags, c.bytes, 0, const_cast<WAVEFORMATEX*>(c.format), DS3DALG_DEFAULT};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.name;
        ReleasePtr<IDirectSoundBuffer> owner(buffer);
        // A buffer comes back exactly when creation succeeds; every refusal leaves the pointer
        // null.
        EXPECT_EQ(buffer != nullptr, c.result == DS_OK) << c.name;
    }
}

TEST_F(DirectSoundDevice, ListenerAndBuffersKeepTheir3DValuesUntilCommitted) {
    auto primary = Primary(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D);
    ASSERT_TRUE(primary);
    void* made = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, &made), DS_OK);
    ReleasePtr<IDirectSound3DListener> listener(static_cast<IDirectSound3DListener*>(made));
    auto buffer = Secondary(device.get(), Pcm(22050, 1, 16), 100, kAllControls | DSBCAPS_CTRL3D);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, &made), DS_OK);
    ReleasePtr<IDirectSound3DBuffer> buffer3D(static_cast<IDirectSound3DBuffer*>(made));

    D3DVECTOR front{};
    D3DVECTOR top{};
    ASSERT_EQ(listener->GetOrientation(&front, &top), DS_OK);
    // The default orientation faces +z with the top along +y.
    EXPECT_EQ(front.z, 1.0f);
    EXPECT_EQ(top.y, 1.0f);

    ASSERT_EQ(listener->SetPosition(1, 2, 3, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(listener->SetOrientation(0, 0, -1, 0, 1, 0, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(buffer3D->SetPosition(4, 5, 6, DS3D_DEFERRED), DS_OK);
    // A flag of 2 is neither DS3D_IMMEDIATE nor DS3D_DEFERRED.
    EXPECT_EQ(listener->SetPosition(7, 7, 7, 2), DSERR_INVALIDPARAM);
    D3DVECTOR at{};
    ASSERT_EQ(listener->GetPosition(&at), DS_OK);
    // Deferred values stay hidden until committed, so both positions still read 0.
    EXPECT_EQ(at.x, 0.0f);
    ASSERT_EQ(buffer3D->GetPosition(&at), DS_OK);
    EXPECT_EQ(at.x, 0.0f);

    // Committing through the listener also applies the buffer's deferred position.
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    ASSERT_EQ(listener->GetPosition(&at), DS_OK);
    EXPECT_EQ(at.z, 3.0f);
    ASSERT_EQ(listener->GetOrientation(&front, &top), DS_OK);
    EXPECT_EQ(front.z, -1.0f);
    ASSERT_EQ(buffer3D->GetPosition(&at), DS_OK);
    EXPECT_EQ(at.y, 5.0f);
    // DS3D_IMMEDIATE takes effect at once, without a commit.
    ASSERT_EQ(buffer3D->SetPosition(8, 9, 10, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(buffer3D->GetPosition(&at), DS_OK);
    EXPECT_EQ(at.x, 8.0f);

    // The interfaces share one object: the buffer lives while its 3D side is held.
    IDirectSoundBuffer* raw = buffer.release();
    // release takes the pointer from its owner. Release leaves 1 because buffer3D still holds the
    // shared object.
    EXPECT_EQ(raw->Release(), 1u);
    ASSERT_EQ(buffer3D->QueryInterface(IID_IDirectSoundBuffer, &made), DS_OK);
    // Querying back through buffer3D returns the same pointer and adds the reference that the
    // final Release gives back.
    EXPECT_EQ(made, raw);
    EXPECT_EQ(raw->Release(), 1u);
}

TEST(DirectSoundResults, EachResultHasItsName) {
    const struct {
        HRESULT result;
        const wchar_t* name;
    } cases[] = {
        {DS_OK, L"DS_OK"},
        {DSERR_INVALIDPARAM, L"DSERR_INVALIDPARAM"},
        {DSERR_NODRIVER, L"DSERR_NODRIVER"},
        {DSERR_CONTROLUNAVAIL, L"DSERR_CONTROLUNAVAIL"},
        {DSERR_BUFFERLOST, L"DSERR_BUFFERLOST"},
        {DSERR_PRIOLEVELNEEDED, L"DSERR_PRIOLEVELNEEDED"},
        {DSERR_BADFORMAT, L"DSERR_BADFORMAT"},
        {DSERR_NOINTERFACE, L"DSERR_NOINTERFACE"},
        {static_cast<HRESULT>(0x88780001u), L"Unknown"},
    };
    // Each result's whole wide-string name is compared, including the Unknown fallback for a
    // result the table does not name.
    for (const auto& c : cases) EXPECT_EQ(std::wstring(DXGetErrorString8(c.result)), c.name);
}

}  // namespace
