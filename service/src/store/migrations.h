#pragma once

#include <string>
#include <vector>

namespace vellora::svc {

// Numbered schema migrations: entry N-1 brings the store to version N. Append only; never edit a released
// entry.
const std::vector<std::string>& migrations();

}  // namespace vellora::svc
