// Locales that some tests need to show that the engine ignores the process locale.
#pragma once

namespace TestSupport {

// The German locale with UTF-8, whose numbers use a decimal comma.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Whether the system has the locale. A missing one fails the calling test under CI (the variable CI
// set, as .ci/run does), where scripts/install-deps.sh generates it, so that such a test never
// passes there by skipping; elsewhere the caller skips it.
bool LocaleAvailable(const char* name);

}  // namespace TestSupport
