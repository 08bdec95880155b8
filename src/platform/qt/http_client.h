#pragma once

#include "update/update_check.h"

namespace vellora::qt {

// Blocking HTTP(S) GET over Qt Network, for the update worker thread (it runs its own event loop while
// it waits). Follows redirects that do not leave HTTPS, uses the system's proxy settings and CA store.
class NetworkHttpClient final : public update::HttpClient {
public:
    std::variant<update::HttpResponse, std::string> Get(
        const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
        std::size_t max_body) override;
};

}  // namespace vellora::qt
