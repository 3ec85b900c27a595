// Prints the stored form of a password read from standard input, scrambled with this machine's
// mail-password key (SoportePass) or, with --database, its database-password key (MonitoreoClave):
//   corvellan-scramble-password [--database] < password-file
#include "catalogue/CredentialScrambler.h"
#include "platform/linux/IniRegistry.h"

#include <QTextStream>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool database = argc > 1 && std::strcmp(argv[1], "--database") == 0;
    const corvellan::IniRegistry hklm(corvellan::IniRegistry::defaultHklmPath());
    // Unreadable machine settings would look like an installation without keys of its own, and the
    // password would go out under the built-in key that anybody can undo.
    QString error;
    if (!hklm.canRead(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    const corvellan::CredentialKey kind =
        database ? corvellan::CredentialKey::BaseDatos : corvellan::CredentialKey::Correo;
    const QString keyText = corvellan::CredentialKeys(hklm).text(kind);
    std::printf("%s\n", qPrintable(corvellan::scrambleCredential(password, kind, keyText)));
    return 0;
}
