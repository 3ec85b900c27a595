#pragma once

#include "catalogue/SqliteDatabase.h"
#include "engine/FileLister.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"
#include "support/TestRunContext.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvellan::test {

/// A file lister over a current catalogue in a temporary working folder, with an empty folder "datos"
/// in it for the files a test lists.
class ListingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        root = work.filePath("datos");
        ASSERT_TRUE(QDir().mkpath(root));
        writeCurrentCatalogue(work.filePath("Corvellan.db3"));
        ASSERT_TRUE(db.open(work.filePath("Corvellan.db3")));
        state.workingDirectory = work.path();
    }

    QTemporaryDir work;
    QString root;
    SqliteDatabase db;
    ProcessState state;
    FakeClock clock;
    TraceLog trace{state, clock};
    TestRunContext run;
    FileLister lister{db, run, trace, work.path()};
};

} // namespace corvellan::test
