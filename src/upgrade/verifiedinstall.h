#pragma once

#include <string>

// The privileged step of an online upgrade, run as root by pkexec in the small program
// merido-install-update. The package file the user's process downloaded and checked belongs to the
// user, who could change it between that check and the install; so this step first copies it into a
// folder only root can write, checks the copy's size and SHA-256 against the values given on the
// command line (the signed ones), and installs that copy and nothing else.
//
// Plain C++ and libsodium, no Qt: the less a program running as root links, the better.

// The exit codes of the helper; pkexec itself uses 126 and 127.
enum VerifiedInstallExit
{
    kInstallDone = 0,
    kInstallBadArguments = 2,
    kInstallVerificationFailed = 3,
    kInstallFailed = 4,       // apt-get ran and failed
    kInstallCannotCopy = 5,   // the package could not be read or copied
};

struct VerifiedInstallPaths
{
    std::string aptGet = "/usr/bin/apt-get";
    std::string workParent = "/var/cache"; // the private folder is made below it, mode 0700
};

// sizeText: the package's size in bytes; sha256Hex: 64 hexadecimal digits; source: an absolute path.
int InstallVerifiedPackage(const std::string &source, const std::string &sizeText, const std::string &sha256Hex,
                           const VerifiedInstallPaths &paths = {});
