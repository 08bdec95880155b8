#pragma once

#include <string>
#include <vector>

#include "store/db.h"

namespace vellora::svc {

// Numbered schema migrations: entry N-1 brings the store to version N. Append only; never edit a released
// entry. Each entry is written once for both engines: SQL both accept, BIGINT for every integer column, and
// {{ID}} for an automatically numbered key.
const std::vector<std::string>& migrations();

// The entry's text for one engine.
std::string migrationSql(const std::string& text, Engine engine);

}  // namespace vellora::svc
