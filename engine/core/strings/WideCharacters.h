// Classification of wide characters with the same C.UTF-8 tables as the text helpers, whatever the
// process locale: characters of every script, not only those of the C locale.
#pragma once

namespace Halvorn {

// A visible character: not white space, not a control code.
bool IsGraphic(wchar_t c);

}  // namespace Halvorn
