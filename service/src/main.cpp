#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "app/app.h"
#include "domain/bid_sweeper.h"
#include "http/server.h"
#include "seed/demo.h"

using namespace vellora::svc;

int main(int argc, char** argv) {
    Settings settings;
    try {
        settings = parseSettings(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "vellora-service: %s\n", e.what());
        return 2;
    }
    if (settings.showHelp) {
        std::cout << helpText();
        return 0;
    }

    // Signals are taken by one waiting thread, so request threads never run a handler mid-request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);  // NOLINT(cert-err33-c): a closed client socket must not end the process

    try {
        App app(settings);
        if (settings.demoSeed) seedDemoData(app);
        HttpServer server(app);
        const int port = server.bind();
        if (port < 0) {
            std::fprintf(stderr, "vellora-service: cannot listen on 127.0.0.1:%d (in use?)\n", settings.port);
            return 1;
        }
        std::cout << "listening on http://127.0.0.1:" << port << std::endl;
        std::cout << "data folder " << settings.dataDir.string() << "; SMS outbox "
                  << settings.smsOutbox.string() << std::endl;
        std::cout << "store " << app.db().describe() << std::endl;
        std::cout << "administrator mobiles:";
        for (const auto& m : settings.adminMobiles) std::cout << ' ' << m;
        std::cout << std::endl;
        if (settings.printDemoUsers) {
            std::cout << "demo users (sign in with the code written to the SMS outbox):" << std::endl;
            for (const auto& u : demoUsers(app)) {
                std::cout << "  " << u.mobile << "  " << u.role << "  " << u.name << std::endl;
            }
        }

        // The waiter looks up every 200 ms, so it also ends when the server stops for another reason.
        std::atomic<bool> done{false};
        std::thread waiter([&server, &done, stopSignals] {
            const timespec step{0, 200'000'000};
            while (!done) {
                if (sigtimedwait(&stopSignals, nullptr, &step) > 0) {
                    server.stop();
                    return;
                }
            }
        });
        // Bid outcomes and mandate reminders go out while nobody reads the bids.
        BidSweeper sweeper(app);
        sweeper.start();
        const bool ok = server.run();
        done = true;
        waiter.join();
        sweeper.stop();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vellora-service: %s\n", e.what());
        return 1;
    }
}
