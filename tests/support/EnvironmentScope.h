// Environment variables set for the length of a test and put back as they were (unset when they
// were unset) when the scope ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class EnvironmentScope {
public:
    EnvironmentScope() = default;
    ~EnvironmentScope() { Restore(); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

    // The first Set of a name keeps its old value for the end of the scope.
    void Set(const std::string& name, const std::string& value) {
        bool kept = false;
        for (const auto& entry : m_old) kept = kept || entry.first == name;
        if (!kept) {
            const char* old = std::getenv(name.c_str());
            m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Restore() {
        for (auto entry = m_old.rbegin(); entry != m_old.rend(); ++entry) {
            if (entry->second)
                setenv(entry->first.c_str(), entry->second->c_str(), 1);
            else
                unsetenv(entry->first.c_str());
        }
        m_old.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_old;
};

}  // namespace TestSupport
