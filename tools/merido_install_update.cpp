// merido-install-update FILE SIZE SHA256: run as root through pkexec by the online upgrade. Installs
// the package only after checking a private copy of it against the signed size and SHA-256.
#include "upgrade/verifiedinstall.h"

int main(int argc, char *argv[])
{
    if (argc != 4)
        return kInstallBadArguments;
    return InstallVerifiedPackage(argv[1], argv[2], argv[3]);
}
