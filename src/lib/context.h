#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vellora {

inline constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;

// Runs `work` on a new thread with the given stack size and waits for it. Returns the reason when the
// thread cannot be created.
std::optional<std::string> RunOnThreadWithStack(std::size_t stack_size, const std::function<void()>& work);

// Checks the compiled-in context: build configuration and asset table. An error text when it is unusable.
std::optional<std::string> CheckBuildContext();

}  // namespace vellora
