// The one reader of SDL's event queue. Reading the message queue runs it; every SDL event is first
// shown to the observers (other stand-ins that read input, such as DirectInput's) and then turned
// into window messages.
#pragma once

union SDL_Event;

namespace Platform {

using SdlEventObserver = void (*)(const SDL_Event& event, void* context);

// Observers are called in the order they were added. Adding the same pair twice adds it once.
void AddSdlEventObserver(SdlEventObserver observer, void* context);
void RemoveSdlEventObserver(SdlEventObserver observer, void* context);

// Reads every waiting SDL event. `wait` first waits for one when none is waiting, for at most
// `waitLimitMs` milliseconds when that is not negative.
void PumpSdlEvents(bool wait = false, int waitLimitMs = -1);

}  // namespace Platform
