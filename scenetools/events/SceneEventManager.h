// The events of one scene, or of a group of scenes that share them. Names are kept lower-cased, so
// scripts, maps and the game may spell an event in any letter case.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SceneTools {

class SceneEvent;

class SceneEventManager {
public:
    SceneEventManager();
    virtual ~SceneEventManager();
    SceneEventManager(const SceneEventManager&) = delete;
    SceneEventManager& operator=(const SceneEventManager&) = delete;

    // A new event of that name; a name the manager already holds (in any letter case) is fatal.
    SceneEvent* CreateEvent(const std::string& name);
    // Takes the event over; the same fatal report for a name already held.
    SceneEvent* AddEvent(std::unique_ptr<SceneEvent> event);
    // The event of that name in any letter case, or null.
    SceneEvent* FindEvent(const std::string& name) const;

    // In order of creation.
    const std::vector<SceneEvent*>& GetEvents() const { return m_events; }

private:
    std::vector<SceneEvent*> m_events;
    std::map<std::string, std::unique_ptr<SceneEvent>> m_byName;
};

}  // namespace SceneTools
