/*
 * Sets up the engine's log and file manager once per process over a temporary folder, and writes
 * each input there as a file the engine opens by name, removed again when the input is done. The
 * first InputFile triggers that setup through Root, so it must come before any harness code uses
 * the file manager. Fail aborts, which libFuzzer reports as a crash.
 */
#include "fuzz/support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/bass/Bass.h"
#include "platform/bass/BassOffline.h"
#include "tests/support/TempDir.h"

namespace FuzzSupport {

namespace {

// Where Touch leaves its sum, so that the reads are not optimised away.
volatile std::uint8_t g_touched = 0;

// The root folder, made once; the engine's singletons are made once too and freed at exit.
const TestSupport::TempDir& Root() {
    static const TestSupport::TempDir root;
    // Runs after root exists, since the file manager is rooted at its path.
    static const bool started = [] {
        using namespace Halvorn;
        MessageManager::Instance(new MessageManager(L"Fuzz", L"", L"", false, false));
        FileManager::Instance(new FileManager(ToWide(root.Path()), std::wstring(), false));
        return true;
    }();
    (void)started;
    return root;
}

}  // namespace

InputFile::InputFile(const std::string& name, const std::uint8_t* data, std::size_t size) : m_name(name) {
    m_diskPath = Root() / name;
    std::ofstream out(m_diskPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A short write would leave the engine reading a different file than the fuzzer gave.
    if (!out.flush()) Fail("cannot write the input file");
    m_path = Halvorn::FileManager::Instance()->GetFullPath(Halvorn::ToWide(name));
}

InputFile::~InputFile() {
    std::error_code error;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove(m_diskPath, error);
    Halvorn::MessageManager::Instance()->ClearMessages();
}

void Touch(const std::uint8_t* data, std::size_t size) {
    std::uint8_t sum = 0;
    // Wraps modulo 256: 200 + 100 leaves 44.
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
    g_touched = sum;
}

void StartSilentBass() {
    static const bool started = [] {
        if (!BASS_Init(0, 44100, 0, nullptr, nullptr)) Fail("BASS does not start on the \"no sound\" device");
        std::atexit([] { BASS_Free(); });
        return true;
    }();
    (void)started;
}

void RenderSound(std::size_t frames) {
    // Two 16-bit samples per frame: 1024 frames take 2048 values.
    std::vector<std::int16_t> out(2 * frames);
    if (!Platform::BassRenderOffline(out.data(), frames)) Fail("BASS does not render offline");
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz harness: %s\n", what);
    std::abort();
}

}  // namespace FuzzSupport
