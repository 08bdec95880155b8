#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLockFile;

namespace vellora::qt {

// One shell per app data folder. Two processes cannot share one engine profile: the second one's web
// storage would silently be lost (a sign-in or a preference made there vanishes). The first process holds a
// lock file in the app data folder and listens on a local socket; a later start asks it to bring its window
// to the front and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        kFirst,      // this process runs the shell
        kHandedOver  // the running shell was asked to show its window; this process ends with 0
    };

    explicit SingleInstance(const std::filesystem::path& app_data_folder);
    ~SingleInstance() override;

    // Takes the folder or hands the start over. The error text when neither works (the folder cannot be
    // locked, or the running shell does not answer).
    std::variant<Outcome, std::string> Claim();

    // Runs when a later start asks for the window.
    void OnActivationRequest(std::function<void()> activate) { activate_ = std::move(activate); }

    // Lets go of the folder, so a restarted shell can take it while this process ends.
    void Release();

private:
    bool Listen(std::string& error);
    bool AskRunningShell();

    std::filesystem::path folder_;
    QString server_name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> activate_;
};

}  // namespace vellora::qt
