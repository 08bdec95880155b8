#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::svc {

struct TokenClaims {
    std::int64_t userId = 0;
    std::string mobile;
    std::int64_t issuedAt = 0;
    std::int64_t expiresAt = 0;
};

// HS256 JSON Web Tokens with the claims the portal reads (`sub`, `mobile`, `exp`).
std::string signToken(const TokenClaims& claims, std::string_view secret);

enum class TokenError { Malformed, BadSignature, Expired };

struct TokenCheck {
    std::optional<TokenClaims> claims;
    TokenError error = TokenError::Malformed;
};

// Accepts only a well-formed HS256 token whose signature matches and whose `exp` lies after `nowUnix`.
TokenCheck verifyToken(std::string_view token, std::string_view secret, std::int64_t nowUnix);

}  // namespace vellora::svc
