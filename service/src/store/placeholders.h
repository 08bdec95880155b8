#pragma once

#include <string>
#include <string_view>

namespace vellora::svc {

// SQL as the store writes it (?1, ?2 …) in PostgreSQL's spelling ($1, $2 …). Quoted strings, quoted names
// and comments are copied as they stand, so a literal '?1' stays text. `highest` receives the largest
// parameter number, so unbound parameters can be sent as NULL, as SQLite treats them.
std::string dollarPlaceholders(std::string_view sql, int* highest = nullptr);

}  // namespace vellora::svc
