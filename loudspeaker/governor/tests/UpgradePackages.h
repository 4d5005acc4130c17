#pragma once

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Upgrade packages made the way a peer makes them, with python3's zipfile.
struct PackageEntry {
    std::string name;
    std::string content;
    bool link = false;
    // The system the entry says it was made on; unzip takes the Unix mode,
    // links among it, from several others as well.
    int host = 3;
    // The Unix mode of an entry that is no link: zipfile.writestr gives a
    // bare name 0600, without the type bits of a plain file.
    unsigned mode = 0100644;
};

// Writes the package to the host path; true when python3 made it.
inline bool makePackage(const std::string& hostPath, const std::vector<PackageEntry>& entries,
                        const std::string& scratchFolder)
{
    static const char script[] = "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                 "args = sys.argv[2:]\n"
                                 "for i in range(0, len(args), 4):\n"
                                 "    info = zipfile.ZipInfo(args[i])\n"
                                 "    info.create_system = int(args[i + 3])\n"
                                 "    info.compress_type = zipfile.ZIP_DEFLATED\n"
                                 "    info.external_attr = (0o120777 if args[i + 2] == 'link' else int(args[i + 2])) << 16\n"
                                 "    z.writestr(info, open(args[i + 1], 'rb').read())\n"
                                 "z.close()\n";
    std::vector<std::string> arguments = {"python3", "-c", script, hostPath};
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string source = scratchFolder + "/entry" + std::to_string(i);
        FILE* file = std::fopen(source.c_str(), "wb");
        if (!file)
            return false;
        std::fwrite(entries[i].content.data(), 1, entries[i].content.size(), file);
        std::fclose(file);
        arguments.insert(arguments.end(),
                         {entries[i].name, source, entries[i].link ? "link" : std::to_string(entries[i].mode),
                          std::to_string(entries[i].host)});
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // The system's own interpreter starts at once; a version manager's
    // stand-in on the search path can take seconds.
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    pid_t child;
    if (posix_spawnp(&child, python, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
