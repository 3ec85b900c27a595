// Prints the stored form of a mail password read from standard input, scrambled with this machine's
// mail-password key, for machine settings that keep one (SoportePass):
//   corvellan-scramble-password < password-file
#include "catalogue/CredentialScrambler.h"
#include "platform/linux/IniRegistry.h"

#include <QTextStream>

#include <cstdio>

int main()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    const corvellan::IniRegistry hklm(corvellan::IniRegistry::defaultHklmPath());
    const QString keyText = corvellan::CredentialKeys(hklm).text(corvellan::CredentialKey::Correo);
    std::printf("%s\n", qPrintable(corvellan::Encriptar(password, keyText)));
    return 0;
}
