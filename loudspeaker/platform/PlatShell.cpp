#include "platform/PlatShell.h"

#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"
#include "platform/PlatSandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Stand-ins for the commands that would change the machine itself. They are
// shell functions, so they also catch such commands inside sub-shells and
// pipelines of one command line.
const char plat_prelude[] =
    "plat_record() { printf '%s\\n' \"$*\" >> \"$PLAT_RECORD\"; }\n"
    "reboot() { plat_record reboot \"$@\"; printf 'reboot\\n' > \"$PLAT_HALT\"; }\n"
    "poweroff() { plat_record poweroff \"$@\"; printf 'poweroff\\n' > \"$PLAT_HALT\"; }\n"
    "halt() { poweroff \"$@\"; }\n"
    "shutdown() { case \" $* \" in *' -r '*) reboot \"$@\";; *) poweroff \"$@\";; esac; }\n"
    "hwclock() { plat_record hwclock \"$@\"; }\n"
    "date() {\n"
    "  for plat_a in \"$@\"; do\n"
    "    case \"$plat_a\" in -s|--set|--set=*) plat_record date \"$@\"; printf '%s\\n' \"$*\" > \"$PLAT_CLOCK\"; return 0;; esac\n"
    "  done\n"
    "  command date \"$@\"\n"
    "}\n"
    "devmem() {\n"
    "  plat_record devmem \"$@\"\n"
    "  case \"$1\" in ''|*[!0-9a-fA-Fx]*) return 1;; esac\n"
    "  if [ $# -ge 3 ]; then printf '%s\\n' \"$3\" > \"$PLAT_MEMORY/$1\";\n"
    "  elif [ -f \"$PLAT_MEMORY/$1\" ]; then printf '0x%08X\\n' \"$(cat \"$PLAT_MEMORY/$1\")\";\n"
    "  else printf '0x%08X\\n' 0; fi\n"
    "}\n";

const char plat_recordFolder[] = "/.platform";
const char plat_haltRequest[] = "/.platform/halt-request";
const char plat_clockRequest[] = "/.platform/clock-request";

// Where the prelude's stand-ins keep what they record, as device paths.
const struct {
    const char* name;
    const char* device;
} plat_settings[] = {
    {"PLAT_RECORD=", "/.platform/recorded-commands.txt"},
    {"PLAT_HALT=", plat_haltRequest},
    {"PLAT_CLOCK=", plat_clockRequest},
    {"PLAT_MEMORY=", "/.platform/memory"},
};

const int plat_shellFailed = 127;

bool plat_StartsPath(const char* command, size_t at)
{
    if (command[at] != '/')
        return false;
    return at == 0 || std::strchr(" \t\n(;|&<>='\"`", command[at - 1]) != nullptr;
}

std::string plat_Mapped(const char* device)
{
    char path[PLAT_PATH_MAX];
    return PLAT_Path(device, path, sizeof path) ? std::string(path) : std::string();
}

void plat_EnsureRecordFolders()
{
    PLAT_Mkdir(plat_recordFolder, 0755);
    PLAT_Mkdir("/.platform/memory", 0755);
}

// The first line of a request that a stand-in left, which is then taken
// away; false when it left none.
bool plat_TakeRequest(const char* device, std::string* line)
{
    std::string path = plat_Mapped(device);
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    char text[256] = "";
    if (!std::fgets(text, sizeof text, file))
        text[0] = '\0';
    std::fclose(file);
    std::remove(path.c_str());
    *line = text;
    if (!line->empty() && line->back() == '\n')
        line->pop_back();
    return true;
}

// Ends the daemon when the command recorded a reboot or a power-off, at once
// as the machine would: its threads still run, so static objects they use are
// not torn down under them (only handlers registered for a quick exit run);
// what was written is flushed first.
void plat_ObeyHalt()
{
    std::string word;
    if (!plat_TakeRequest(plat_haltRequest, &word))
        return;
    const int code = word.compare(0, 6, "reboot") == 0 ? PLAT_EXIT_REBOOT : PLAT_EXIT_POWEROFF;
    std::fflush(nullptr);
    std::quick_exit(code);
}

// The time that date's arguments set: "-s" or "--set" with
// "YYYY.MM.DD-hh:mm[:ss]", "YYYY-MM-DD hh:mm[:ss]" or "@seconds", in UTC with
// "-u", else in local time. False for any other form.
bool plat_DateSetting(const std::string& arguments, struct timeval* time)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < arguments.size();) {
        size_t end = arguments.find(' ', at);
        end = end == std::string::npos ? arguments.size() : end;
        if (end > at)
            words.push_back(arguments.substr(at, end - at));
        at = end + 1;
    }
    bool utc = false;
    std::string value;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "-u" || word == "--utc" || word == "--universal")
            utc = true;
        else if (word.compare(0, 6, "--set=") == 0)
            value = word.substr(6);
        else if ((word == "-s" || word == "--set") && i + 1 < words.size())
            value = words[++i];
        else if (!value.empty() && word.find(':') != std::string::npos)
            value += " " + word;
    }
    *time = timeval{};
    long long seconds = 0;
    char rest = 0;
    if (value.size() > 1 && value[0] == '@' && std::sscanf(value.c_str() + 1, "%lld%c", &seconds, &rest) == 1) {
        time->tv_sec = time_t(seconds);
        return true;
    }
    struct tm fields = {};
    int read = std::sscanf(value.c_str(), "%d.%d.%d-%d:%d:%d%c", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                           &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &rest);
    if (read < 5)
        read = std::sscanf(value.c_str(), "%d-%d-%d %d:%d:%d%c", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                           &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &rest);
    if (read < 5 || read > 6)
        return false;
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    fields.tm_isdst = -1;
    time_t set = utc ? timegm(&fields) : mktime(&fields);
    if (set == time_t(-1))
        return false;
    time->tv_sec = set;
    return true;
}

// Moves the daemon's clock when the command set the date.
void plat_ObeyClock()
{
    std::string arguments;
    struct timeval time;
    if (plat_TakeRequest(plat_clockRequest, &arguments) && plat_DateSetting(arguments, &time))
        PLAT_ClockSet(&time);
}

// Real time, not the daemons' clock seam: a test's manual clock must not
// stop a command from ending.
long long plat_MonotonicMs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The daemon's environment with the prelude's settings in place of any it
// has. A sandboxed shell sees the root folder as "/", so it is given the
// device paths themselves.
struct PlatShellEnvironment {
    std::vector<std::string> settings;
    std::vector<char*> entries;
};

void plat_MakeEnvironment(PlatShellEnvironment* environment, bool inSandbox)
{
    for (const auto& setting : plat_settings)
        environment->settings.push_back(setting.name + (inSandbox ? std::string(setting.device) : plat_Mapped(setting.device)));
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "PLAT_", 5) != 0)
            environment->entries.push_back(*entry);
    }
    for (std::string& setting : environment->settings)
        environment->entries.push_back(&setting[0]);
    environment->entries.push_back(nullptr);
}

void plat_ExecShell(const std::string& script, const PlatShellEnvironment& environment)
{
    execle("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr), environment.entries.data());
}

// In the child: any byte tells the parent that its shell did not start.
void plat_ReportFailure(int report)
{
    int failure = errno;
    ssize_t written;
    do {
        written = write(report, &failure, sizeof failure);
    } while (written < 0 && errno == EINTR);
}

// Reads what the child reports before its shell starts: nothing when the
// shell started, the reason when the sandbox could not be entered.
bool plat_ChildEnteredSandbox(int report)
{
    int failure = 0;
    ssize_t got;
    do {
        got = read(report, &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

} // namespace

int PLAT_ShellMapCommand(const char* command, char* out, size_t outSize)
{
    std::string mapped;
    size_t length = std::strlen(command);
    for (size_t i = 0; i < length;) {
        if (!plat_StartsPath(command, i)) {
            mapped += command[i++];
            continue;
        }
        size_t end = i + std::strcspn(command + i, " \t\n;|&<>()'\"`");
        std::string device(command + i, end - i);
        std::string path = plat_Mapped(device.c_str());
        if (path.empty())
            return 0;
        // Keep a trailing "/" so that "cd /a/" still reads as a folder.
        if (device.size() > 1 && device.back() == '/' && path.back() != '/')
            path += '/';
        mapped += path;
        i = end;
    }
    if (mapped.size() >= outSize)
        return 0;
    std::memcpy(out, mapped.c_str(), mapped.size() + 1);
    return 1;
}

int PLAT_ShellStart(const char* command, pid_t* child)
{
    std::vector<char> mapped(std::strlen(command) * 4 + PLAT_PATH_MAX);
    if (!PLAT_ShellMapCommand(command, mapped.data(), mapped.size()))
        return 0;
    plat_EnsureRecordFolders();
    std::string script = std::string(plat_prelude) + mapped.data() + "\n";
    std::string folder = plat_Mapped(".");
    if (folder.empty())
        folder = PLAT_RootGet();
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        folder = PLAT_RootGet();

    PlatShellEnvironment environment;
    plat_MakeEnvironment(&environment, false);

    pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(folder.c_str()) == 0)
            plat_ExecShell(script, environment);
        _exit(plat_shellFailed);
    }
    setpgid(pid, pid);
    *child = pid;
    return 1;
}

int PLAT_ShellStartContained(const char* command, pid_t* child)
{
    if (std::strcmp(PLAT_RootGet(), "/") == 0)
        return PLAT_ShellStart(command, child);
    std::unique_ptr<PlatSandbox> sandbox(new PlatSandbox);
    if (!PLAT_SandboxPrepare(sandbox.get()))
        return PLAT_SHELL_REFUSED;
    plat_EnsureRecordFolders();
    std::string script = std::string(plat_prelude) + command + "\n";
    char folder[PLAT_PATH_MAX];
    if (!PLAT_DevicePath(".", folder, sizeof folder))
        std::strcpy(folder, "/");
    PlatShellEnvironment environment;
    plat_MakeEnvironment(&environment, true);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return 0;
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (PLAT_SandboxEnter(sandbox.get(), folder))
            plat_ExecShell(script, environment);
        plat_ReportFailure(report[1]);
        _exit(plat_shellFailed);
    }
    setpgid(pid, pid);
    close(report[1]);
    bool entered = plat_ChildEnteredSandbox(report[0]);
    close(report[0]);
    if (!entered) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            continue;
        return PLAT_SHELL_REFUSED;
    }
    *child = pid;
    return 1;
}

int PLAT_ShellWait(pid_t child)
{
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0)
        return -1;
    plat_ObeyClock();
    plat_ObeyHalt();
    return status;
}

int PLAT_ShellWaitLimited(pid_t child, unsigned limitMs, bool* timedOut)
{
    long long deadline = plat_MonotonicMs() + limitMs;
    *timedOut = false;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            plat_ObeyClock();
            plat_ObeyHalt();
            return status;
        }
        if (done < 0 && errno != EINTR)
            return -1;
        if (plat_MonotonicMs() >= deadline) {
            *timedOut = true;
            PLAT_ShellKill(child);
            return PLAT_ShellWait(child);
        }
        const struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
    }
}

int PLAT_ShellRun(const char* command)
{
    pid_t child;
    return PLAT_ShellStart(command, &child) ? PLAT_ShellWait(child) : -1;
}

void PLAT_ShellKill(pid_t child)
{
    if (child > 0)
        kill(-child, SIGKILL);
}
