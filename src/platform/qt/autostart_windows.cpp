// Not built on this machine's Linux targets; kept small and behind the same interface as the XDG entry.
#ifdef _WIN32

#include "autostart_windows.h"

#include <windows.h>

#include <QString>

namespace vellora::qt {
namespace {

// The Run key holds the command itself; the approval key below holds the user's on/off switch for
// it, so both decide the state.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

std::string ErrorText(LSTATUS status) {
    wchar_t* buffer = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // System messages end in a line break, hence the trim. The buffer is allocated by Windows and
    // freed here; it stays null when no message exists, and the number is shown instead.
    std::string text = buffer != nullptr ? QString::fromWCharArray(buffer).trimmed().toStdString()
                                         : "registry error " + std::to_string(status);
    LocalFree(buffer);
    return text;
}

}  // namespace

// The quotes keep a path with spaces together as one program name.
WindowsRunKey::WindowsRunKey(std::string value_name, std::string program)
    : name_(QString::fromStdString(value_name).toStdWString()),
      command_(L"\"" + QString::fromStdString(program).toStdWString() + L"\"") {}

std::variant<bool, std::string> WindowsRunKey::IsEnabled() {
    // Null output pointers ask only whether a string value exists; its command is not compared
    // with this program.
    LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, nullptr);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    if (status != ERROR_SUCCESS) return ErrorText(status);
    // The first byte of the approval record is 2 (or 6) when enabled, 3 (or 7) when switched off.
    BYTE approval[12] = {};
    DWORD size = sizeof approval;
    status = RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, name_.c_str(), RRF_RT_REG_BINARY, nullptr,
                          approval, &size);
    // The low bit tells the two apart: 2 is binary 10, 3 is binary 11. A missing or unreadable
    // record counts as enabled.
    if (status == ERROR_SUCCESS && size > 0 && (approval[0] & 1) != 0) return false;
    return true;
}

std::optional<std::string> WindowsRunKey::Enable() {
    // The size is in bytes and includes the closing null character.
    const DWORD bytes = static_cast<DWORD>((command_.size() + 1) * sizeof(wchar_t));
    LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), REG_SZ, command_.c_str(), bytes);
    if (status != ERROR_SUCCESS) return ErrorText(status);
    // Clears an earlier switch-off that would keep the new entry disabled. Usually there is no
    // record, so the result is ignored.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kApprovedKey, name_.c_str());
    return std::nullopt;
}

std::optional<std::string> WindowsRunKey::Disable() {
    LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
    // An entry that is already absent counts as success, so disabling twice is fine.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return ErrorText(status);
    return std::nullopt;
}

}  // namespace vellora::qt

#endif
