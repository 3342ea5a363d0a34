// The engine's log: an HTML document of white text on black that grows while the program runs,
// plus the queue of this frame's messages that the console shows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

struct LogMessage {
    int kind;
    std::wstring text;
};

class MessageManager : public GlobalPointerHolder<MessageManager> {
public:
    // Message kinds.
    enum { KindMessage = 0, KindHighlight = 1, KindWarning = 2, KindError = 3, KindFatal = 4 };

    // A log file that cannot be made is reported on standard error (ReportWriteFailure); the
    // messages are then only queued.
    MessageManager(const std::wstring& title, const std::wstring& fileName, const std::wstring& folder, bool enabled,
                   bool reopenPerMessage);
    virtual ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    void AddMessage(const std::wstring& text, int kind);
    void Warning(const std::wstring& text);
    void Error(const std::wstring& text);
    // Logs "PROGRAM ABORTING: " + text and throws FatalError carrying the text.
    [[noreturn]] void Fatal(const std::wstring& text);

    const std::vector<LogMessage*>& GetMessages() const { return m_queue; }
    void ClearMessages();

    const std::wstring& GetPath() const { return m_path; }

    // "#" + red, green, blue scaled to 0-255, truncated, upper-case hex without padding.
    static std::wstring ColorToHtml(float r, float g, float b);

private:
    void WriteText(const std::wstring& text);
    void WriteDateLine(const wchar_t* label);
    bool Reopen();
    void CloseFile();

    std::wstring m_title;
    bool m_enabled;
    bool m_reopenPerMessage;
    std::wstring m_path;
    std::FILE* m_file = nullptr;
    std::vector<LogMessage*> m_queue;
};

// The log as most of the engine writes to it: through the log when there is one, and nothing at
// all when there is none (before the engine makes it, after it is gone, in tools and tests).
void LogText(const std::wstring& text);     // an ordinary message
void LogWarning(const std::wstring& text);  // as MessageManager::Warning
void LogError(const std::wstring& text);    // as MessageManager::Error
// As MessageManager::Fatal when there is a log; throws FatalError carrying the text either way.
[[noreturn]] void LogFatal(const std::wstring& text);

}  // namespace Halvorn
