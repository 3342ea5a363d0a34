/*
 * Probes a locale by creating it and freeing it at once; under CI, a missing locale also fails the
 * test.
 */
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>

namespace TestSupport {

bool LocaleAvailable(const char* name) {
    // newlocale returns zero when the locale cannot be made.
    if (locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {
        freelocale(probe);
        return true;
    }
    const char* ci = std::getenv("CI");
    if (ci && *ci)
        ADD_FAILURE() << "The locale " << name << " is missing; scripts/install-deps.sh generates it when run as root";
    return false;
}

}  // namespace TestSupport
