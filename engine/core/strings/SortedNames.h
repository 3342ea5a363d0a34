// Binary search of a name in a table of records kept sorted by name, the look-up that the texture
// registry and the game's data tables share. A record exposes its name as `name` (a zero-terminated
// narrow string or a std::string); names compare byte-wise as unsigned bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Halvorn {

template <class Record>
std::string_view SortedNameOf(const Record& record) {
    return std::string_view(record.name);
}

// True when a record of that name is present; the position of the first one is stored through
// index (when given). On a miss index is left as it was. Unsorted tables miss names they hold.
template <class Record, class Allocator>
bool FindInSortedNames(const std::vector<Record*, Allocator>& records, std::string_view name,
                       std::int32_t* index = nullptr) {
    std::size_t first = 0;
    std::size_t count = records.size();
    while (count > 0) {
        const std::size_t step = count / 2;
        // std::string_view compares through char_traits<char>, which orders bytes as unsigned.
        if (SortedNameOf(*records[first + step]) < name) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    if (first < records.size() && SortedNameOf(*records[first]) == name) {
        if (index) *index = static_cast<std::int32_t>(first);
        return true;
    }
    return false;
}

}  // namespace Halvorn
