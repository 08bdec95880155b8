/*
 * Issues and checks HS256 tokens of three base64url parts joined by dots. verifyToken goes from
 * shape to algorithm, signature, claims and expiry, and returns at the first step that fails.
 * Claims are filled in only when all steps pass.
 */
#include "app/jwt.h"

#include <nlohmann/json.hpp>

#include "app/crypto.h"

namespace vellora::svc {

using Json = nlohmann::json;

std::string signToken(const TokenClaims& claims, std::string_view secret) {
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const Json payload = {{"sub", std::to_string(claims.userId)},
                          {"mobile", claims.mobile},
                          {"iat", claims.issuedAt},
                          {"exp", claims.expiresAt}};
    std::string signingInput = base64UrlEncode(header.dump()) + "." + base64UrlEncode(payload.dump());
    const std::string signature = base64UrlEncode(hmacSha256(secret, signingInput));
    return signingInput + "." + signature;
}

TokenCheck verifyToken(std::string_view token, std::string_view secret, std::int64_t nowUnix) {
    // Starts as Malformed with no claims, so a plain early return reports a malformed token.
    TokenCheck result;
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return result;
    const auto secondDot = token.find('.', firstDot + 1);
    // Exactly two dots are allowed; a third makes the token malformed.
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return result;

    const std::string_view headerPart = token.substr(0, firstDot);
    const std::string_view payloadPart = token.substr(firstDot + 1, secondDot - firstDot - 1);
    const std::string_view signaturePart = token.substr(secondDot + 1);

    std::string headerText;
    std::string payloadText;
    std::string signature;
    if (!base64UrlDecode(headerPart, headerText) || !base64UrlDecode(payloadPart, payloadText) ||
        !base64UrlDecode(signaturePart, signature)) {
        return result;
    }
    // With exceptions off, a parse failure gives a discarded value, which is not an object and is
    // refused below.
    const Json header = Json::parse(headerText, nullptr, false);
    // Only HS256 is ever issued; anything else (notably "none") is refused before the signature check.
    if (!header.is_object() || header.value("alg", Json()) != "HS256") return result;

    // The MAC covers the received text up to the second dot, not re-encoded JSON, whose bytes
    // could differ.
    const std::string expected = hmacSha256(secret, token.substr(0, secondDot));
    if (!constantTimeEquals(expected, signature)) {
        result.error = TokenError::BadSignature;
        return result;
    }

    // The payload is parsed only once the signature has matched.
    const Json payload = Json::parse(payloadText, nullptr, false);
    if (!payload.is_object()) return result;
    const auto sub = payload.find("sub");
    const auto exp = payload.find("exp");
    const auto mobile = payload.find("mobile");
    if (sub == payload.end() || !sub->is_string() || exp == payload.end() || !exp->is_number_integer() ||
        mobile == payload.end() || !mobile->is_string()) {
        return result;
    }
    TokenClaims claims;
    try {
        std::size_t used = 0;
        const std::string& subText = sub->get_ref<const std::string&>();
        claims.userId = std::stoll(subText, &used);
        // stoll stops at the first non-digit: "12x" gives 12 with used 2 of 3, so it is refused,
        // as are zero and negative ids.
        if (used != subText.size() || claims.userId <= 0) return result;
    } catch (const std::exception&) {
        return result;
    }
    claims.mobile = mobile->get<std::string>();
    claims.expiresAt = exp->get<std::int64_t>();
    claims.issuedAt = payload.value("iat", std::int64_t{0});
    // A token is already expired in the second that equals its exp.
    if (claims.expiresAt <= nowUnix) {
        result.error = TokenError::Expired;
        return result;
    }
    result.claims = claims;
    return result;
}

}  // namespace vellora::svc
