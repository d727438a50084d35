// The capture's ffmpeg on Windows: ffmpeg.exe found on the path, started
// with CreateProcess and a command line quoted the way the C runtime splits
// it, fed through an anonymous pipe, and never given a console window.
#include "platform/internal/EncoderProcess.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

namespace {

std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

// One argument as the C runtime reads it back: in quotes, a quote escaped
// with a backslash, and backslashes doubled where a quote follows them.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string lastError(const char* what)
{
    return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

bool EncoderProcess::start(std::vector<std::string> args, int* input, std::string& error)
{
    std::wstring commandLine;
    for (const std::string& arg : args) commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(arg));
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (input) {
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 20)) {
            error = lastError("cannot make a pipe");
            return false;
        }
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? readEnd : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    if (readEnd) CloseHandle(readEnd);
    if (!started) {
        if (writeEnd) CloseHandle(writeEnd);
        error = lastError("cannot start ffmpeg.exe: is it on the path?");
        return false;
    }
    CloseHandle(process.hThread);
    if (input) *input = _open_osfhandle(reinterpret_cast<std::intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    return true;
}

bool EncoderProcess::succeeded()
{
    if (handle_ == 0) return false;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    handle_ = 0;
    DWORD status = 1;
    const bool waited = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return waited && status == 0;
}

}  // namespace platform
