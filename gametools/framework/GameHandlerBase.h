// The base of every screen handler. The game updates its handlers once per frame in the order in
// which it registered them; handlers hand control to each other through scene variables and two
// one-shot flags that whoever holds a handler may raise.
#pragma once

namespace GameFramework {

class GameHandlerBase {
public:
    GameHandlerBase() = default;
    virtual ~GameHandlerBase() = default;
    GameHandlerBase(const GameHandlerBase&) = delete;
    GameHandlerBase& operator=(const GameHandlerBase&) = delete;

    virtual void Update() {}
    virtual const char* GetName() const { return "override_me"; }
    // True once per raised flag: the flag is cleared as it is taken.
    virtual bool TakeFirstFlag();
    virtual bool TakeSecondFlag();

    bool firstFlag = false;
    bool secondFlag = false;
};

}  // namespace GameFramework
