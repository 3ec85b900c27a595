// Writes the template catalogue that ships beside the programs.
#include "catalogue/CatalogueSchema.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvellan-make-template <output file>\n");
        return 2;
    }
    QString error;
    if (!corvellan::CatalogueSchema::writeTemplate(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "cannot write the template catalogue: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
