#pragma once

#include <string_view>

namespace vellora::svc {

// True when `handle` (the lower-case text after "@" in a UPI ID) is issued by a UPI app or bank we know.
// The same handles as the portal's UPI app catalogue.
bool isKnownUpiHandle(std::string_view handle);

}  // namespace vellora::svc
