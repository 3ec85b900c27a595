#pragma once

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvellan::test {

/// Small file helpers for tests working in temporary folders.
QByteArray readFile(const QString& path);
/// Lines of a text file without their line ends.
QStringList readLines(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
/// The template catalogue written at path, as the build makes it.
void writeTemplateCatalogue(const QString& path);
/// A catalogue with the current schema and the default settings row: the template after its upgrade.
void writeCurrentCatalogue(const QString& path);
/// The messages of trace lines ("... - Tag[12345]: message" gives "message").
QStringList traceMessages(const QStringList& lines);
/// The lines that start with `prefix`, in their order.
QStringList startingWith(const QStringList& lines, const QString& prefix);
/// Every path under `root`, hidden ones included, sorted: a test can tell that nothing was created.
QStringList fileTree(const QString& root);

} // namespace corvellan::test
