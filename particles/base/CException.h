// Archive read and write errors of the library's base classes.
#pragma once

#include "particles/base/CString.h"

namespace Engine {

class CException {
public:
    explicit CException(const CString& message) : m_message(message) {}

    const char* GetMessage() const { return m_message.GetString(); }

private:
    CString m_message;
};

}  // namespace Engine
