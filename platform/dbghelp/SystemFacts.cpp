/*
 * Reads the kernel release from uname, the local UTC offset from localtime_r, and a file's
 * modification time from fstat. It turns a count of days into month, day and year with its own
 * arithmetic.
 */
#include "platform/dbghelp/SystemFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>

namespace Platform {

namespace {

// The civil date of a day counted from 1970-01-01, in the proleptic Gregorian calendar (eras of
// 400 years, each starting on 1 March so that the leap day ends a year).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // For day 0 the shifted count is 719468, giving era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306 and shiftedMonth 10. The result is day 1, month 1 and year 369 + 1600 + 1.
    days += 719468;
    // Subtracting 146096 first makes the division round down for days before the shifted start.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

bool GetKernelVersion(int& major, int& minor, int& build) {
    major = minor = build = 0;
    utsname name;
    if (uname(&name) != 0) return false;
    int* parts[3] = {&major, &minor, &build};
    const char* c = name.release;
    for (int part = 0; part < 3; ++part) {
        if (*c < '0' || *c > '9') break;
        int value = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            if (value < 100000000) value = value * 10 + (*c - '0');
        *parts[part] = value;
        if (*c != '.') break;
        ++c;
    }
    return true;
}

std::int64_t GetLocalUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_gmtoff;
}

bool GetFileModifiedDate(const char* path, std::int64_t utcOffset, int& month, int& day, int& year) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat facts;
    const bool known = fstat(file, &facts) == 0;
    close(file);
    if (!known) return false;
    const std::int64_t seconds = static_cast<std::int64_t>(facts.st_mtime) + utcOffset;
    // Rounds toward minus infinity: seconds -1 gives day -1, the day before day 0, not day 0.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    CivilFromDays(days, year, month, day);
    return true;
}

}  // namespace Platform
