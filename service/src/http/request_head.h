#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::svc {

// What the connection layer must know of a request before a worker sees it: where the head ends and how many
// body bytes follow. Everything else is left to the HTTP library, which parses the same bytes again.
struct RequestHead {
    std::string method;
    std::string target;
    std::string origin;            // the Origin header, for the CORS headers of a refusal
    std::size_t headBytes = 0;     // through the blank line
    std::size_t bodyBytes = 0;     // the Content-Length; no length means no body
    bool expectsContinue = false;  // "Expect: 100-continue" with a body still to come
};

struct HeadRules {
    std::size_t maxHeadBytes = std::size_t{16} * 1024;
    std::size_t maxTargetBytes = std::size_t{8} * 1024;
    std::size_t maxBodyBytes = std::size_t{1024} * 1024;
    // The Host header, as sent; false refuses the request (a page on another site reaching the service
    // through DNS rebinding names its own host here).
    std::function<bool(std::string_view host)> hostAllowed;
};

struct HeadCheck {
    enum class Outcome { Incomplete, Ready, Refused };
    Outcome outcome = Outcome::Incomplete;
    RequestHead head;     // Ready; on Refused as far as it was read
    int status = 0;       // Refused
    std::string message;  // Refused: the text for the answer's envelope
};

// Inspects the start of `buffer` (leading blank lines already removed). Incomplete until the blank line after
// the headers has arrived. Refuses what would let the library and this layer disagree about where a request
// ends (bare CR or LF, folded headers, two different lengths, any Transfer-Encoding), what must not reach a
// worker at all (a body over the limit, a compressed body, an unknown Host), and heads over the limits.
HeadCheck inspectRequestHead(std::string_view buffer, const HeadRules& rules);

// True when `host` (a Host header) names one of `allowed` (host names or addresses, compared without regard
// to ASCII case), either alone or followed by `:port`. An entry may carry its own port.
bool isHostAllowed(std::string_view host, const std::vector<std::string>& allowed, int port);

}  // namespace vellora::svc
