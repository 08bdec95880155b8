/*
 * Decides from the first bytes of a request whether its head is still arriving, can go on, or must
 * be answered with an error status. The checks run from the outside in: the size and the closing
 * blank line, then the control characters, the request line, each header line, and last the rules
 * that need several headers together. Parsing works on views into the caller's buffer, and what
 * the result keeps is copied into strings. Nothing is remembered between calls, so a head that
 * arrives in pieces is inspected again from its start.
 */
#include "http/request_head.h"

#include <optional>

#include "text/ascii.h"
#include "text/percent.h"

namespace vellora::svc {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// The characters HTTP allows in a token, used for the method and for header names. Blank, tab and
// colon are not among them, which is what turns away folded lines and "Host :".
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Digits only: a sign, an inner blank or a list such as "5, 5" gives nullopt. At most 18 digits,
// leading zeros included, keep the value below 10^18, so the sum cannot overflow a 64-bit size_t.
// "120" builds up as 1, 12, 120.
std::optional<std::size_t> parseLength(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// Takes the check by value so that the parts of the head read so far travel with the refusal.
HeadCheck refuse(HeadCheck check, int status, std::string message) {
    check.outcome = HeadCheck::Outcome::Refused;
    check.status = status;
    check.message = std::move(message);
    return check;
}

}  // namespace

HeadCheck inspectRequestHead(std::string_view buffer, const HeadRules& rules) {
    HeadCheck check;
    const auto end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without this a client could send headers forever and stay Incomplete. A buffer of
        // exactly maxHeadBytes may still wait; one byte more is refused.
        if (buffer.size() > rules.maxHeadBytes) {
            return refuse(std::move(check), 431, "The request headers are too large");
        }
        return check;
    }
    const std::size_t headBytes = end + 4;
    if (headBytes > rules.maxHeadBytes)
        return refuse(std::move(check), 431, "The request headers are too large");
    // Keeps the last header's CRLF but not the blank line, so each line in `head` ends in CRLF and
    // the searches below always find one. For "GET / HTTP/1.1", "Host: a" and the blank line,
    // `end` is 23, `head` has 25 bytes and headBytes is 27.
    const std::string_view head = buffer.substr(0, end + 2);

    // Only CRLF ends a line, and no other control character but a tab may appear.
    for (std::size_t i = 0; i < head.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(head[i]);
        if (c == '\r') {
            if (i + 1 >= head.size() || head[i + 1] != '\n')
                return refuse(std::move(check), 400, "Bad request");
            // Steps over the LF of a valid pair, so the branch below meets only a bare one.
            ++i;
        } else if (c == '\n' || (c < 0x20 && c != '\t') || c == 0x7f) {
            return refuse(std::move(check), 400, "Bad request");
        }
    }

    const auto lineEnd = head.find(kCrlf);
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    // A missing first space carries over as npos, so one test below covers both. Exactly two
    // spaces must be present.
    const auto secondSpace =
        firstSpace == std::string_view::npos ? firstSpace : requestLine.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos ||
        requestLine.find(' ', secondSpace + 1) != std::string_view::npos) {
        return refuse(std::move(check), 400, "Bad request");
    }
    // Stored before they are checked, so that a refusal from here on can name the method and
    // target.
    check.head.method = std::string(requestLine.substr(0, firstSpace));
    check.head.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
    const std::string_view version = requestLine.substr(secondSpace + 1);
    if (check.head.method.empty() || check.head.target.empty())
        return refuse(std::move(check), 400, "Bad request");
    for (char c : check.head.method) {
        if (!isTokenChar(c)) return refuse(std::move(check), 400, "Bad request");
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(std::move(check), 400, "Bad request");
    if (check.head.target.size() > rules.maxTargetBytes) {
        return refuse(std::move(check), 414, "The request address is too long");
    }
    // A broken escape or an encoded NUL would be read one way here and another way by whatever passes the
    // address on; browsers never send either.
    if (!text::percentDecode(check.head.target)) return refuse(std::move(check), 400, "Bad request");

    std::optional<std::string_view> host;
    std::optional<std::size_t> length;
    bool transferEncoding = false;
    bool compressed = false;
    std::optional<std::string_view> expect;
    std::size_t at = lineEnd + 2;
    while (at < head.size()) {
        const auto next = head.find(kCrlf, at);
        const std::string_view line = head.substr(at, next - at);
        at = next + 2;
        const auto colon = line.find(':');
        // A line that starts with a blank continues the previous one (obsolete folding); refused, as is a
        // name with a blank before its colon.
        if (colon == std::string_view::npos || colon == 0)
            return refuse(std::move(check), 400, "Bad request");
        const std::string_view name = line.substr(0, colon);
        for (char c : name) {
            if (!isTokenChar(c)) return refuse(std::move(check), 400, "Bad request");
        }
        const std::string_view value = trimBlanks(line.substr(colon + 1));
        if (text::equalsIgnoringAsciiCase(name, "Host")) {
            // A second Host is refused even when it repeats the first, while equal Content-Length
            // values are accepted.
            if (host) return refuse(std::move(check), 400, "Bad request");
            host = value;
        } else if (text::equalsIgnoringAsciiCase(name, "Content-Length")) {
            const auto parsed = parseLength(value);
            if (!parsed || (length && *length != *parsed))
                return refuse(std::move(check), 400, "Bad request");
            length = parsed;
        } else if (text::equalsIgnoringAsciiCase(name, "Transfer-Encoding")) {
            transferEncoding = true;
        } else if (text::equalsIgnoringAsciiCase(name, "Content-Encoding")) {
            // Once set it stays set: a later "identity" does not undo an earlier "gzip".
            compressed = compressed || !text::equalsIgnoringAsciiCase(value, "identity");
        } else if (text::equalsIgnoringAsciiCase(name, "Expect")) {
            expect = value;
        } else if (text::equalsIgnoringAsciiCase(name, "Origin")) {
            check.head.origin = std::string(value);
        }
    }

    // These checks wait until all headers are read, so the refusal carries the Origin wherever it
    // stood among them.
    if (!host || host->empty()) return refuse(std::move(check), 400, "The request has no Host header");
    // With no hostAllowed function set, every host is refused.
    if (!rules.hostAllowed || !rules.hostAllowed(*host)) {
        return refuse(std::move(check), 421, "This service does not answer for that host name");
    }
    // Bodies are read whole before a worker sees them, which needs their length in advance.
    if (transferEncoding) return refuse(std::move(check), 411, "Send the request body with a Content-Length");
    // Unpacking is where a small body turns into gigabytes; no client of this service compresses requests.
    if (compressed) return refuse(std::move(check), 415, "Compressed request bodies are not accepted");
    check.head.bodyBytes = length.value_or(0);
    if (check.head.bodyBytes > rules.maxBodyBytes)
        return refuse(std::move(check), 413, "The request body is too large");
    if (expect) {
        if (!text::equalsIgnoringAsciiCase(*expect, "100-continue")) {
            return refuse(std::move(check), 417, "Unsupported Expect header");
        }
        // Without a body there is nothing for the client to hold back, so the expectation is
        // dropped.
        check.head.expectsContinue = check.head.bodyBytes > 0;
    }
    // Set only on success; a refused check leaves headBytes at 0.
    check.head.headBytes = headBytes;
    check.outcome = HeadCheck::Outcome::Ready;
    return check;
}

bool isHostAllowed(std::string_view host, const std::vector<std::string>& allowed, int port) {
    const std::string wanted = text::asciiLower(host);
    const std::string portSuffix = ":" + std::to_string(port);
    for (const auto& entry : allowed) {
        const std::string name = text::asciiLower(entry);
        // Whole strings are compared, never prefixes. With the entry "Portal.local" and port 8080,
        // "portal.local" and "PORTAL.local:8080" match, but "portal.local:9090" and
        // "portal.local.example" do not. An empty list allows nothing.
        if (wanted == name || wanted == name + portSuffix) return true;
    }
    return false;
}

}  // namespace vellora::svc
