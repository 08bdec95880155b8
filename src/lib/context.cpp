/*
 * Runs work on a thread with a chosen stack size, using pthreads directly because std::thread
 * cannot set one, and checks the compiled-in settings before the asset table. Both public
 * functions return an empty optional on success.
 */
#include "context.h"

#include <pthread.h>

#include <system_error>

#include "assets.h"
#include "vellora/build_config.h"

namespace vellora {

namespace {

// An exception that leaves the work is not handed to the waiting thread, so the work has to handle
// its own.
void* RunWork(void* arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
}

}  // namespace

std::optional<std::string> RunOnThreadWithStack(std::size_t stack_size, const std::function<void()>& work) {
    pthread_attr_t attr;
    // The pthread calls return their error number instead of setting errno, hence the message is
    // made from rc.
    if (int rc = pthread_attr_init(&attr); rc != 0) return std::system_category().message(rc);
    if (int rc = pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
        pthread_attr_destroy(&attr);
        return std::system_category().message(rc);
    }
    pthread_t thread;
    // The work object outlives the thread: we join before returning.
    const int rc = pthread_create(&thread, &attr, &RunWork,
                                  const_cast<void*>(static_cast<const void*>(&work)));  // NOLINT
    pthread_attr_destroy(&attr);
    if (rc != 0) return std::system_category().message(rc);
    pthread_join(thread, nullptr);
    return std::nullopt;
}

std::optional<std::string> CheckBuildContext() {
    if (build::kProductName.empty() || build::kVersion.empty() || build::kIdentifier.empty()) {
        return std::string("build configuration is incomplete");
    }
    return ValidateAssetTable(EmbeddedAssets());
}

}  // namespace vellora
