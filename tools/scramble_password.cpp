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
    QTextStream in(stdin);
    const QString password = in.readLine();
    const corvellan::IniRegistry hklm(corvellan::IniRegistry::defaultHklmPath());
    const QString keyText = corvellan::CredentialKeys(hklm).text(
        database ? corvellan::CredentialKey::BaseDatos : corvellan::CredentialKey::Correo);
    std::printf("%s\n", qPrintable(corvellan::Encriptar(password, keyText)));
    return 0;
}
