// The one way a file the player keeps is written: beside the old one, then renamed over it, so a
// write cut short (a full disk, a crash) leaves the old file whole.
#pragma once

#include <functional>
#include <string>

namespace Halvorn {

// `write` writes and flushes "<name>.tmp" (the name it is given), which then replaces `name`. A
// FileError from `write` or from the rename removes the temporary and passes on. Relative names are
// opened as given, so they still pass the file manager's check on names that leave the root; the
// rename works on the full paths.
// The first write of the run that fails is reported on standard error (ReportWriteFailure) and
// logged as an error; the callers decide what else happens, as before.
void WriteFileReplacing(const std::wstring& name, const std::function<void(const std::wstring& temporary)>& write);

}  // namespace Halvorn
