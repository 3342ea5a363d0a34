/*
 * Owns events in a map keyed by name, while a vector holds the same events, not owning them, in
 * creation order. CreateEvent builds an event from a name, and both it and AddEvent pass through
 * one duplicate check.
 */
#include "scenetools/events/SceneEventManager.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/events/SceneEvent.h"

namespace SceneTools {

SceneEventManager::SceneEventManager() = default;

SceneEventManager::~SceneEventManager() = default;

SceneEvent* SceneEventManager::CreateEvent(const std::string& name) {
    return AddEvent(std::make_unique<SceneEvent>(name));
}

SceneEvent* SceneEventManager::AddEvent(std::unique_ptr<SceneEvent> event) {
    // SceneEvent's constructor already lower-cased this name, so it serves as the key as it is;
    // FindEvent lowers its argument instead.
    const std::string& name = event->GetName();
    if (m_byName.count(name))
        Halvorn::LogFatal(L"Duplicate event name error! Event with name '" + Halvorn::ToWide(name) +
                          L"is already exist in scene!");
    SceneEvent* added = event.get();
    m_byName.emplace(name, std::move(event));
    m_events.push_back(added);
    return added;
}

SceneEvent* SceneEventManager::FindEvent(const std::string& name) const {
    const auto found = m_byName.find(Halvorn::ToLowerCopy(name));
    return found == m_byName.end() ? nullptr : found->second.get();
}

}  // namespace SceneTools
