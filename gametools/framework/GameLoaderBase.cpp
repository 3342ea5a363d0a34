#include "gametools/framework/GameLoaderBase.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <exception>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/engine/Engine.h"
#include "gametools/framework/CrashReport.h"
#include "gametools/framework/GameBase.h"
#include "gametools/xml/XMLParser.h"
#include "platform/dbghelp/FaultGuard.h"
#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32Locale.h"
#include "platform/win32/base/Win32Mutex.h"
#include "platform/win32/base/Win32Registry.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32MessageBox.h"
#include "platform/win32/window/Win32Window.h"

namespace GameTools {

namespace {

constexpr DWORD kRegistryBufferSize = 8192;

HKEY RootKey(int root) {
    switch (root) {
        case 0:
            return HKEY_CLASSES_ROOT;
        case 1:
            return HKEY_CURRENT_CONFIG;
        case 3:
            return HKEY_LOCAL_MACHINE;
        case 4:
            return HKEY_USERS;
        default:
            return HKEY_CURRENT_USER;
    }
}

}  // namespace

bool ReadRegistryString(int root, const std::wstring& valueName, const std::wstring& key, std::wstring& out) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(RootKey(root), key.c_str(), 0, KEY_READ, &opened) != static_cast<LSTATUS>(ERROR_SUCCESS))
        return false;
    std::vector<BYTE> buffer(kRegistryBufferSize);
    DWORD size = kRegistryBufferSize;
    DWORD type = REG_NONE;
    const LSTATUS result = RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, buffer.data(), &size);
    RegCloseKey(opened);
    if (result != static_cast<LSTATUS>(ERROR_SUCCESS) || type != REG_SZ) return false;
    // The text ends at its first zero, or with the data when it has none.
    const std::size_t units = size / sizeof(WCHAR);
    std::wstring text(units, L'\0');
    std::memcpy(text.data(), buffer.data(), units * sizeof(WCHAR));
    out = text.substr(0, text.find(L'\0'));
    return true;
}

}  // namespace GameTools

namespace GameFramework {

namespace {

constexpr int kLocalMachine = 3;
constexpr int kCurrentUser = 2;

// Local machine first, then current user.
bool ReadGameRegistryString(const std::wstring& valueName, const std::wstring& key, std::wstring& out) {
    return GameTools::ReadRegistryString(kLocalMachine, valueName, key, out) ||
           GameTools::ReadRegistryString(kCurrentUser, valueName, key, out);
}

bool IsExistingFile(const std::wstring& path) {
    struct _stat info;
    return _wstat(path.c_str(), &info) == 0 && !(info.st_mode & _S_IFDIR);
}

std::wstring ProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) return Halvorn::GetFolderPart(std::wstring(path.data(), n));
        path.resize(path.size() * 2);
    }
}

// The "name" of the root's "distributor" child; empty when the file has none or cannot be read.
std::string ReadDistributor(const std::wstring& rootFolder) {
    const std::wstring file = rootFolder + L"\\data\\distributor.xml";
    if (!IsExistingFile(file)) return std::string();
    try {
        GameTools::XMLParser parser;
        std::unique_ptr<GameTools::XMLNode<char>> root;
        parser.ParseTextFile(file, root);
        if (!root) return std::string();
        GameTools::XMLNode<char>* node = root->GetChild("distributor");
        const char* name = node ? node->GetAttribute("name") : nullptr;
        return name ? std::string(name) : std::string();
    } catch (...) {
        // Any damage leaves the default: nothing can be logged before the log exists.
        return std::string();
    }
}

std::string NormaliseDistributor(std::string name) {
    Halvorn::ToLower(name);
    std::erase_if(name, [](char c) { return c < 'a' || c > 'z'; });
    return name.empty() ? std::string("default") : name;
}

}  // namespace

void GameLoaderBase::HandleCloser::operator()(void* handle) const { CloseHandle(handle); }

GameLoaderBase::GameLoaderBase(const std::wstring& maker, const std::wstring& title, HINSTANCE instance,
                               HINSTANCE previousInstance, const char* commandLine, int showCommand)
    : instance(instance),
      previousInstance(previousInstance),
      commandLine(commandLine ? commandLine : ""),
      showCommand(showCommand),
      maker(maker),
      title(title),
      registryKey(L"SOFTWARE\\" + maker + L"\\" + title) {
    // English text rules, but numbers with a point.
    Platform::SetLocale(LC_ALL, "english");
    Platform::SetLocale(LC_NUMERIC, "C");

    std::wstring versionText = Halvorn::IntToWString(version);
    ReadGameRegistryString(L"Version", registryKey, versionText);
    version = Halvorn::CAtoi(Halvorn::ToNarrow(versionText).c_str());

    const std::wstring programFolder = ProgramFolder();
    rootFolder = programFolder;
    if (!IsExistingFile(programFolder + L"\\data\\pack0.pak") &&
        !ReadGameRegistryString(L"InstallPath", registryKey, rootFolder))
        rootFolder = programFolder;

    distributor = NormaliseDistributor(ReadDistributor(rootFolder));
}

GameLoaderBase::~GameLoaderBase() = default;

bool GameLoaderBase::Run() {
    // Everything the report needs is prepared before the guard: after a fault the heap may be broken.
    // A fault never comes back here: the handler writes the report and the process ends by the
    // fault's signal, without destroying the game, whose saving could spoil the saved files from a
    // corrupt heap (the profile's backup holds the last save). So no crash dump library is loaded.
    CrashReport report(maker, title, version, distributor);
    Platform::FaultGuard guard(&CrashReport::OnFault, &report);
    RunGuarded();
    return true;
}

bool GameLoaderBase::RunGuarded() {
    std::wstring instanceName = Halvorn::Trim(title);
    for (wchar_t& c : instanceName) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));

    restoreMessage = RegisterClipboardFormatW((instanceName + L"Restore").c_str());
    HANDLE created = CreateMutexW(nullptr, TRUE, (instanceName + L"Mutex").c_str());
    const DWORD createError = GetLastError();
    mutex.reset(created);
    if (createError == ERROR_ALREADY_EXISTS) {
        // Started from a terminal or a launcher, the exit code alone would not say why nothing opened.
        std::fprintf(stderr, "%s is already running: that copy is brought to the front instead.\n",
                     Halvorn::ToNarrow(Halvorn::Trim(title)).c_str());
        std::fflush(stderr);
        PostMessageW(HWND_BROADCAST, restoreMessage, 0, 0);
        outcome = Outcome::OtherInstance;
        return false;
    }

    try {
        CreateGame();
        MainLoop();
        DestroyGame();
        outcome = Outcome::Finished;
        return true;
    } catch (const Halvorn::Error& error) {
        ReportError(error.GetText());
    } catch (const std::exception& error) {
        ReportError(Halvorn::ToWide(error.what()));
    } catch (...) {
        ReportError(L"Unhandled exception!");
    }
    return false;
}

void GameLoaderBase::ReportError(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), L"Fatal Error", MB_ICONERROR);
    outcome = Outcome::ErrorReported;
    DestroyGame();
}

bool GameLoaderBase::MainLoop() {
    for (;;) {
        game->Frame();
        if (game->engine->IsExitRequested()) return false;
    }
}

void GameLoaderBase::DestroyGame() {
    game.reset();
    mutex.reset();
}

}  // namespace GameFramework
