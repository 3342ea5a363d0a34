/*
 * Writes the engine's log as an HTML page and keeps each message in a queue for the console. The
 * constructor settles the path, truncates the file and writes the page head. AddMessage escapes
 * each message, colours warnings and errors, writes it and queues it. The destructor writes the
 * closing lines, closes the file and frees the queue. In per-message mode the file is closed after
 * every write, and Reopen opens it again in append mode for the next one. The free Log functions
 * reach the one instance through Instance and do nothing without it, except LogFatal, which throws
 * in every case.
 */
#include "engine/core/log/MessageManager.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/base/Error.h"
#include "engine/core/base/ObjectManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/files/WriteFailureReport.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Stdio.h"

namespace Halvorn {

namespace {

struct Rgb {
    float r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kGreen{0, 1, 0};
constexpr Rgb kGrey{0.5f, 0.5f, 0.5f};
constexpr Rgb kRed{1, 0, 0};

// Channels closer than 0.0001 count as equal, so float rounding does not add a font tag.
bool ColorsDiffer(const Rgb& a, const Rgb& b) {
    return std::fabs(a.r - b.r) >= 0.0001f || std::fabs(a.g - b.g) >= 0.0001f || std::fabs(a.b - b.b) >= 0.0001f;
}

std::wstring Html(const Rgb& c) { return MessageManager::ColorToHtml(c.r, c.g, c.b); }

std::wstring FontOpen(const Rgb& c) { return L"<FONT color=\"" + Html(c) + L"\">"; }

// Absolute means a leading slash, two leading backslashes, or a second character that is a colon:
// "C:\logs" is absolute and "logs\a" is not.
bool IsAbsolute(const std::wstring& path) {
    if (!path.empty() && path[0] == L'/') return true;  // an absolute path of this system
    return path.size() >= 2 && ((path[0] == L'\\' && path[1] == L'\\') || path[1] == L':');
}

// Messages are plain text: keep them from opening tags or entities in the page.
std::wstring EscapeMarkup(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // These are the two characters that can start a tag or an entity.
        if (c == L'<')
            out += L"&lt;";
        else if (c == L'&')
            out += L"&amp;";
        else
            out += c;
    }
    return out;
}

std::wstring Now() {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The C library's ctime text, "Sun Dec 13 05:01:58 2026\n", in English whatever the locale.
    char buffer[64];
    // The % 7 and % 12 keep the indexes inside the name arrays.
    std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return ToWide(buffer);
}

}  // namespace

// Traced: grey's 0.5 gives 127, printed as 7F, so "#7F7F7F"; black gives three single zeros,
// "#000".
std::wstring MessageManager::ColorToHtml(float r, float g, float b) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"#%X%X%X", static_cast<unsigned>(static_cast<int>(r * 255.0)),
                  static_cast<unsigned>(static_cast<int>(g * 255.0)),
                  static_cast<unsigned>(static_cast<int>(b * 255.0)));
    return buffer;
}

MessageManager::MessageManager(const std::wstring& title, const std::wstring& fileName, const std::wstring& folder,
                               bool enabled, bool reopenPerMessage)
    : m_title(title), m_enabled(enabled), m_reopenPerMessage(reopenPerMessage) {
    // Without a file name, the title names the file.
    m_path = fileName.empty() ? title : fileName;
    // When disabled, nothing is opened and m_path keeps the bare name.
    if (!m_enabled) return;
    // The .html extension is added only when a folder is given; with title "Game" and folder
    // "logs", the folder is joined with "Game.html".
    if (!folder.empty()) m_path = JoinPath(folder, m_path + L".html");
    // A relative path is placed under the executable's folder.
    if (!IsAbsolute(m_path)) m_path = JoinPath(GetExeFolder(), m_path);
    // "wt" truncates, so each run starts a new log.
    m_file = _wfopen(m_path.c_str(), L"wt");
    if (!m_file) {
        ReportWriteFailure(L"Cannot write the log", m_path, ToWide(Platform::LastErrorReason()),
                           L"The program goes on without a log.");
        // m_file stays null, so every later write is skipped while messages are still queued.
        return;
    }

    WriteText(L"<HTML>");
    WriteText(L"<HEAD>");
    WriteText(L"<TITLE>" + m_title + L" Log</TITLE>");
    WriteText(L"</HEAD>");
    WriteText(L"<BODY bgcolor=\"" + Html(kBlack) + L"\">");
    // The first white FONT stays open for the whole body and is closed only in the destructor; the
    // second is closed after the opening rule.
    WriteText(FontOpen(kWhite));
    WriteText(FontOpen(kWhite));
    WriteText(L"======== ");
    WriteText(L"</FONT>");
    WriteDateLine(L" Log: ");
    WriteText(FontOpen(kWhite));
    WriteText(L" ========\n\n");
    WriteText(L"</FONT>");
    // In per-message mode the file is closed at once, and AddMessage reopens it for appending.
    if (m_reopenPerMessage)
        CloseFile();
    else
        std::fflush(m_file);
}

MessageManager::~MessageManager() {
    // Per-message mode must reopen the file first; otherwise m_file is checked, so a log that
    // never opened writes nothing.
    if (m_enabled && (!m_reopenPerMessage || Reopen()) && m_file) {
        WriteText(FontOpen(kWhite));
        WriteText(L"\n======== ");
        WriteText(L"</FONT>");
        WriteDateLine(L" Log end: ");
        WriteText(FontOpen(kWhite));
        WriteText(L" ========\n");
        WriteText(L"</FONT>");
        // Closes the body-wide FONT opened in the constructor.
        WriteText(L"</FONT>");
        WriteText(L"</BODY>");
        WriteText(L"</HTML>");
    }
    CloseFile();
    // The queue is freed whether or not the log was enabled.
    ClearMessages();
}

void MessageManager::WriteDateLine(const wchar_t* label) {
    WriteText(FontOpen(kGreen));
    // Now() ends with a line feed; if it stayed, WriteText would turn it into a trailing <BR>.
    std::wstring line = m_title + label + Now();
    line.pop_back();  // the date's own line feed
    WriteText(line);
    WriteText(L"</FONT>");
}

bool MessageManager::Reopen() {
    // Append mode, so reopening keeps what earlier messages wrote; a file that is already open is
    // reused.
    if (!m_file) m_file = _wfopen(m_path.c_str(), L"at");
    return m_file != nullptr;
}

void MessageManager::CloseFile() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void MessageManager::WriteText(const std::wstring& text) {
    if (!m_file) return;
    std::size_t start = 0;
    for (;;) {
        // Each line feed ends a run and is written as <BR>: "a\nb" becomes "a<BR>b", and a text
        // ending in a line feed ends with <BR>.
        const std::size_t lf = text.find(L'\n', start);
        const std::string run =
            ToNarrow(text.substr(start, lf == std::wstring::npos ? std::wstring::npos : lf - start));
        std::fwrite(run.data(), 1, run.size(), m_file);
        if (lf == std::wstring::npos) break;
        std::fputs("<BR>", m_file);
        start = lf + 1;
    }
}

void MessageManager::AddMessage(const std::wstring& text, int kind) {
    if (m_enabled) {
        // Warnings are grey, errors and fatal messages red, and every other kind, KindHighlight
        // too, white.
        const Rgb& colour = kind == KindWarning ? kGrey : (kind == KindError || kind == KindFatal) ? kRed : kWhite;
        if (m_reopenPerMessage) Reopen();
        if (m_file) {
            // White needs no tag, since the body-wide FONT is already white.
            const bool tagged = ColorsDiffer(colour, kWhite);
            if (tagged) WriteText(FontOpen(colour));
            // The added line feed puts each message on its own line through a <BR>.
            WriteText(EscapeMarkup(text) + L"\n");
            if (tagged) WriteText(L"</FONT>");
            // Flushed per message so that a crash leaves the log readable up to its last line.
            if (m_reopenPerMessage)
                CloseFile();
            else
                std::fflush(m_file);
        }
    }
    // Queued whether or not it was written; the queue holds the object until ClearMessages deletes
    // it.
    m_queue.push_back(new LogMessage{kind, text});
}

// The leading line feed leaves an empty line before a warning or an error on the page.
void MessageManager::Warning(const std::wstring& text) { AddMessage(L"\n" + text + L"!", KindWarning); }

void MessageManager::Error(const std::wstring& text) { AddMessage(L"\n" + text + L"!", KindError); }

void MessageManager::Fatal(const std::wstring& text) {
    AddMessage(L"PROGRAM ABORTING: " + text + L"\n", KindFatal);
    // The message is written and queued before the throw, so it is kept while the stack unwinds.
    throw FatalError(text);
}

void MessageManager::ClearMessages() { DeleteAllPointers(m_queue); }

void LogText(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->AddMessage(text, MessageManager::KindMessage);
}

void LogWarning(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->Warning(text);
}

void LogError(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->Error(text);
}

void LogFatal(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->Fatal(text);
    // Reached only when there is no log, since Fatal throws first.
    throw FatalError(text);
}

}  // namespace Halvorn
