/*
 * Reads source files as text and checks that their include lines respect the order of the folders
 * in src/. A table says which folders each folder may use, and a scanner compares every matching
 * include with it and returns the breaches as text. One test runs the scanner over the program's
 * own sources, the other over a small invented tree, to show that breaches really are reported.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan::test;

namespace {

/// What each folder of src/ may include besides itself: the folders below it. A folder that is not
/// here is a violation too, so a new folder has to take its place in the order first.
const QMap<QString, QStringList>& allowedIncludes()
{
    static const QStringList belowEngine = {"platform", "zip",    "catalogue", "process", "scheduler",
                                            "copies",   "remote", "notify",    "dbdump",  "monitor"};
    // Rows are not completed from one another. Allowing copies does not bring in what copies
    // itself may use, so remote has to name process and catalogue as well.
    static const QMap<QString, QStringList> allowed = {
        {"platform", {}},
        {"zip", {}},
        {"catalogue", {"platform"}},
        {"process", {"platform", "catalogue"}},
        {"scheduler", {"platform", "catalogue", "process"}},
        {"copies", {"platform", "catalogue", "process"}},
        {"remote", {"platform", "catalogue", "process", "copies", "zip"}},
        {"notify", {"platform", "catalogue", "process", "copies"}},
        {"dbdump", {"platform", "catalogue", "process"}},
        {"monitor", {"platform", "catalogue"}},
        {"restore", {"platform", "zip", "catalogue", "process", "copies"}},
        {"engine", belowEngine + QStringList{"restore"}},
        {"ui", belowEngine + QStringList{"engine", "restore"}},
        {"app", belowEngine + QStringList{"engine", "restore", "ui"}},
    };
    return allowed;
}

/// Every include of a project header that goes from a folder of `sourceRoot` into one it may not use,
/// as "file: folder/header".
QStringList layeringViolations(const QString& sourceRoot)
{
    // The multiline option lets ^ match at every line. Blanks around the # are accepted, and the
    // two captures are folder and header: engine and Run.h for "engine/Run.h". Includes in angle
    // brackets or without a folder do not match.
    static const QRegularExpression projectInclude(
        QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/([^\"]+)\""), QRegularExpression::MultilineOption);
    QStringList violations;
    const QDir root(sourceRoot);
    // entryList() sorts by name, so breaches come out in folder order, which the second test
    // relies on.
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto allowed = allowedIncludes().constFind(folder);
        // An unplaced folder gives one line and its files are not read, as there is no row to
        // compare them with.
        if (allowed == allowedIncludes().constEnd()) {
            violations << folder + QStringLiteral("/: a folder with no place in the layering");
            continue;
        }
        QDirIterator files(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString text = QString::fromUtf8(readFile(path));
            for (auto match = projectInclude.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch include = match.next();
                const QString target = include.captured(1);
                // A target without a row is passed over here; if it is a folder of src/, the check
                // above reports it.
                if (target != folder && allowedIncludes().contains(target) && !allowed->contains(target))
                    violations << root.relativeFilePath(path) + QStringLiteral(": ") + target +
                                      QLatin1Char('/') + include.captured(2);
            }
        }
    }
    return violations;
}

TEST(LayeringTest, NoFolderIncludesOneAboveIt)
{
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // offending includes.
    EXPECT_EQ(layeringViolations(QStringLiteral(CORVELLAN_TEST_SOURCE_DIR "/src")), QStringList());
}

TEST(LayeringTest, AnIncludeUpwardsAndAnUnplacedFolderAreFound)
{
    QTemporaryDir source;
    ASSERT_TRUE(QDir(source.path()).mkpath("catalogue") && QDir(source.path()).mkpath("engine") &&
                QDir(source.path()).mkpath("extras"));
    // The permitted direction, engine using catalogue, must give no line. Of the three includes in
    // Store.cpp only the indented one points upwards, and extras is reported although it is empty.
    ASSERT_TRUE(writeFile(source.filePath("engine/Run.h"), "#include \"catalogue/Store.h\"\n"));
    ASSERT_TRUE(
        writeFile(source.filePath("catalogue/Store.cpp"),
                  "#include \"catalogue/Store.h\"\n  #  include \"engine/Run.h\"\n#include <QString>\n"));

    EXPECT_EQ(layeringViolations(source.path()),
              (QStringList{"catalogue/Store.cpp: engine/Run.h",
                           "extras/: a folder with no place in the layering"}));
}

} // namespace
