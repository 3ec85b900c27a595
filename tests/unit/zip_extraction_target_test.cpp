/*
 * Extracts entries into a temporary folder and then inspects the disk itself, with lstat and
 * folder listings, instead of trusting the reported outcome alone. A file goes through begin,
 * write and commit; folders and links are made in one call, and finishFolders comes last, once the
 * contents are in place. A second folder named "outside" lies next to the target, so a write that
 * slips through a link shows up there. The last test works on the real root folder instead.
 */
#include "zip/ExtractionTarget.h"

#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvellan::test;
using namespace corvellan::zip;

namespace {

using Outcome = ExtractionTarget::Outcome;

// The fields not set here keep their defaults, which the tests rely on: such an entry is a plain
// file and ends up with mode 0644.
ExtractItem fileItem(const std::string& path, std::int64_t mtime = 1600000000)
{
    ExtractItem item;
    item.relativePath = path;
    item.mtimeUtc = mtime;
    return item;
}

// The item comes by value, so a fresh fileItem() can be wrapped in place and a caller's own item
// stays unchanged.
ExtractItem withKind(ExtractItem item, ExtractItem::Kind kind, const std::string& linkTarget = {})
{
    item.kind = kind;
    item.linkTarget = linkTarget;
    return item;
}

class ExtractionTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both folders exist before open, which is given the path of the first.
        ASSERT_TRUE(QDir(temp.path()).mkpath("target") && QDir(temp.path()).mkpath("outside"));
        std::string error;
        ASSERT_TRUE(target.open(path("target"), &error)) << error;
    }

    std::string path(const std::string& relative) const { return temp.path().toStdString() + "/" + relative; }

    /// Writes a whole file entry and commits it.
    Outcome extractFile(const ExtractItem& item, Overwrite overwrite, const std::string& content,
                        std::string* message)
    {
        // Starts as Failed, so that a begin which returns no file and leaves the outcome alone
        // still counts as a failure.
        Outcome outcome = Outcome::Failed;
        std::unique_ptr<PendingFile> file = target.begin(item, overwrite, &outcome, message);
        // No file means there is nothing to write: the policy kept what was there, or the path was
        // refused, and the outcome says which.
        if (!file)
            return outcome;
        // Commit is tried only after a complete write. On failure the unique_ptr drops the
        // uncommitted file on the way out.
        if (!file->write(content.data(), content.size(), message) || !file->commit(message))
            return Outcome::Failed;
        return Outcome::Done;
    }

    std::string content(const std::string& relative) const
    {
        return readFile(QString::fromStdString(path(relative))).toStdString();
    }

    // lstat describes a link itself, where stat would describe what it points to. If the call
    // fails, the zeroed result has no file type, so the callers' type checks fail too. The word
    // struct is needed because stat is also the name of a function.
    struct stat linkStat(const std::string& relative) const
    {
        struct stat st = {};
        EXPECT_EQ(lstat(path(relative).c_str(), &st), 0) << relative;
        return st;
    }

    QStringList tree(const std::string& relative) const
    {
        return fileTree(QString::fromStdString(path(relative)));
    }

    // The target is declared last and so destroyed first, before the folder it works in is
    // removed.
    QTemporaryDir temp;
    ExtractionTarget target;
};

TEST_F(ExtractionTargetTest, ALinkInTheTargetIsNeverFollowedOutside)
{
    // Made directly on disk, before the target has extracted anything.
    ASSERT_EQ(symlink(path("outside").c_str(), path("target/link").c_str()), 0);
    std::string message;
    // The link is a folder on the way to the file here. Overwrite::Always is the most permissive
    // policy, and even it must not let the path through.
    EXPECT_EQ(extractFile(fileItem("link/x"), Overwrite::Always, "evil", &message), Outcome::Failed);
    EXPECT_NE(message.find("symbolic link"), std::string::npos) << message;
    // One level deeper, no folder "sub" may appear on the other side of the link either, as the
    // empty listing at the end confirms.
    EXPECT_EQ(extractFile(fileItem("link/sub/x"), Overwrite::Always, "evil", &message), Outcome::Failed);
    EXPECT_FALSE(target.makeFolder(withKind(fileItem("link/sub"), ExtractItem::Kind::Folder),
                                   Overwrite::Always, &message));
    EXPECT_EQ(target.makeSymlink(withKind(fileItem("link/y"), ExtractItem::Kind::Symlink, "/etc"),
                                 Overwrite::Always, &message),
              Outcome::Failed);
    // As the last part of the path the link is just an existing entry, so the policy applies to it
    // and the outcome is Kept, not Failed.
    EXPECT_EQ(extractFile(fileItem("link"), Overwrite::Never, "evil", &message), Outcome::Kept);
    EXPECT_TRUE(S_ISLNK(linkStat("target/link").st_mode));

    // A link the archive itself makes is no way out either.
    EXPECT_EQ(target.makeSymlink(withKind(fileItem("own"), ExtractItem::Kind::Symlink, path("outside")),
                                 Overwrite::Never, &message),
              Outcome::Done)
        << message;
    EXPECT_EQ(extractFile(fileItem("own/x"), Overwrite::Always, "evil", &message), Outcome::Failed);

    // Replacing the link replaces the link itself.
    EXPECT_EQ(extractFile(fileItem("link"), Overwrite::Always, "plain", &message), Outcome::Done) << message;
    // The type is checked as well as the content, because reading through a link that was still
    // there could show the same text.
    EXPECT_TRUE(S_ISREG(linkStat("target/link").st_mode));
    EXPECT_EQ(content("target/link"), "plain");
    EXPECT_TRUE(target.finishFolders(&message)) << message;
    EXPECT_EQ(tree("outside"), QStringList());
    EXPECT_EQ(tree("target"), QStringList({path("target/link").c_str(), path("target/own").c_str()}));
}

TEST_F(ExtractionTargetTest, ToTheOriginalLocationOnlyTheMachinesOwnLinksAreFollowed)
{
    // A home folder moved to another disk: the link was there before the restore.
    ASSERT_EQ(symlink(path("outside").c_str(), path("target/home").c_str()), 0);
    // From here on, links that were on the disk beforehand may lead the way. The missing folder
    // "sub" is then created on the far side as well.
    target.followExistingLinks(true);
    std::string message;
    EXPECT_EQ(extractFile(fileItem("home/sub/x"), Overwrite::Always, "mine", &message), Outcome::Done)
        << message;
    EXPECT_EQ(content("outside/sub/x"), "mine");

    // This link points to the same place as "home" and looks the same on disk. What sets it apart
    // is that the target made it, so the target has to remember its own links to refuse the path
    // below.
    EXPECT_EQ(target.makeSymlink(withKind(fileItem("own"), ExtractItem::Kind::Symlink, path("outside")),
                                 Overwrite::Never, &message),
              Outcome::Done)
        << message;
    EXPECT_EQ(extractFile(fileItem("own/y"), Overwrite::Always, "evil", &message), Outcome::Failed);
    EXPECT_FALSE(target.makeFolder(withKind(fileItem("own/z"), ExtractItem::Kind::Folder), Overwrite::Always,
                                   &message));
    // Just the folder and file that came through "home" are there; nothing got in through "own".
    EXPECT_EQ(tree("outside"), QStringList({path("outside/sub").c_str(), path("outside/sub/x").c_str()}));
}

TEST_F(ExtractionTargetTest, OnlyACommittedFileGetsItsNameAndNothingElseStays)
{
    std::string message;
    ASSERT_EQ(extractFile(fileItem("kept.txt"), Overwrite::Always, "original", &message), Outcome::Done);
    Outcome outcome = Outcome::Failed;
    {
        // The block ends without a commit, so the destructor alone has to remove the half-written
        // file.
        std::unique_ptr<PendingFile> dropped =
            target.begin(fileItem("a/dropped.txt"), Overwrite::Always, &outcome, &message);
        ASSERT_TRUE(dropped) << message;
        ASSERT_TRUE(dropped->write("half", 4, &message));
        // While it is being written, the file stands in its final folder under a temporary name;
        // "dropped.txt" does not exist yet.
        EXPECT_EQ(tree("target/a").size(), 1);
        EXPECT_NE(tree("target/a").front().toStdString().find(dropped->temporaryName()), std::string::npos);
    }
    std::unique_ptr<PendingFile> aborted =
        target.begin(fileItem("kept.txt"), Overwrite::Always, &outcome, &message);
    ASSERT_TRUE(aborted) << message;
    ASSERT_TRUE(aborted->write("damaged", 7, &message));
    aborted->abort();
    // After an abort, commit must refuse, or the damaged content would replace the file already
    // there.
    EXPECT_FALSE(aborted->commit(&message));
    EXPECT_EQ(content("target/kept.txt"), "original");

    ASSERT_EQ(extractFile(fileItem("a/b/new.txt"), Overwrite::Always, "complete", &message), Outcome::Done);
    // The aborted file outlives another extraction and is destroyed only now, so the listing below
    // covers both ways of giving up. Folder "a", created for the dropped file, stays and holds
    // "b".
    aborted.reset();
    EXPECT_EQ(content("target/a/b/new.txt"), "complete");
    EXPECT_EQ(tree("target"),
              QStringList({path("target/a").c_str(), path("target/a/b").c_str(),
                           path("target/a/b/new.txt").c_str(), path("target/kept.txt").c_str()}));
}

// A policy, the time of the incoming entry and the outcome expected when the existing entry
// carries existingTime.
struct OverwriteCase
{
    Overwrite overwrite;
    std::int64_t entryTime;
    Outcome outcome;
};

TEST_F(ExtractionTargetTest, OverwritePolicyDecidesOverFilesAndLinks)
{
    const std::int64_t existingTime = 1500000000;
    // The first row shows that Never holds even against a newer entry, the last that Always
    // replaces a newer one. Between them, equal times count as not newer, so the entry needs a
    // later time to win.
    const OverwriteCase cases[] = {
        {Overwrite::Never, existingTime + 10, Outcome::Kept},
        {Overwrite::IfNewer, existingTime - 10, Outcome::Kept},
        {Overwrite::IfNewer, existingTime, Outcome::Kept},
        {Overwrite::IfNewer, existingTime + 10, Outcome::Done},
        {Overwrite::Always, existingTime - 10, Outcome::Done},
    };
    ASSERT_TRUE(corvellan::test::writeFile(QString::fromStdString(path("outside/secret")), "secret"));
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.overwrite)) + " at " + std::to_string(c.entryTime));
        std::string message;
        // Each round puts the old file, and below it the old link, back with Always, since the
        // round before may have replaced them. Their time is set again as well; IfNewer compares
        // against it.
        ASSERT_EQ(extractFile(fileItem("file", existingTime), Overwrite::Always, "old", &message),
                  Outcome::Done);
        // The link has a time of its own, while the file it points to was written just now.
        // Comparing with that file would make the entry at existingTime + 10 look older and give
        // Kept instead of Done.
        ASSERT_EQ(target.makeSymlink(withKind(fileItem("link", existingTime), ExtractItem::Kind::Symlink,
                                              path("outside/secret")),
                                     Overwrite::Always, &message),
                  Outcome::Done);

        EXPECT_EQ(extractFile(fileItem("file", c.entryTime), c.overwrite, "new", &message), c.outcome)
            << message;
        EXPECT_EQ(content("target/file"), c.outcome == Outcome::Done ? "new" : "old");
        EXPECT_EQ(extractFile(fileItem("link", c.entryTime), c.overwrite, "new", &message), c.outcome)
            << message;
        // Done means a regular file took the link's place; Kept means the link is still there.
        EXPECT_EQ(S_ISLNK(linkStat("target/link").st_mode), c.outcome == Outcome::Kept);
        // The same policy the other way round: a link arriving where a file stands.
        ASSERT_EQ(extractFile(fileItem("other", existingTime), Overwrite::Always, "old", &message),
                  Outcome::Done);
        EXPECT_EQ(
            target.makeSymlink(withKind(fileItem("other", c.entryTime), ExtractItem::Kind::Symlink, "file"),
                               c.overwrite, &message),
            c.outcome)
            << message;
        EXPECT_EQ(S_ISLNK(linkStat("target/other").st_mode), c.outcome == Outcome::Done);
        // A write that went through the link would have landed here.
        EXPECT_EQ(content("outside/secret"), "secret");
    }
    std::string message;
    ASSERT_TRUE(target.makeFolder(withKind(fileItem("folder"), ExtractItem::Kind::Folder), Overwrite::Never,
                                  &message));
    // No policy lets a file take the place of a folder: even Always fails.
    EXPECT_EQ(extractFile(fileItem("folder"), Overwrite::Always, "new", &message), Outcome::Failed);
    EXPECT_NE(message.find("folder"), std::string::npos) << message;
}

TEST_F(ExtractionTargetTest, ModesTimesAndOwnersAreRestoredOnFilesFoldersAndLinks)
{
    // The expected owners and the set-user-ID bit depend on whether the test runs as root.
    const bool root = geteuid() == 0;
    std::string message;
    ExtractItem folder = withKind(fileItem("dir", 1400000000), ExtractItem::Kind::Folder);
    // The mode carries the Unix type bits too: 040000 marks a folder and 0750 is the permissions.
    // The mask 07777 below removes the type before comparing.
    folder.mode = 040750;
    folder.uid = 12345;
    folder.gid = 23456;
    ASSERT_TRUE(target.makeFolder(folder, Overwrite::Never, &message)) << message;
    ExtractItem file = fileItem("dir/program", 1300000000);
    // 0100000 marks a regular file, 04000 is the set-user-ID bit and 0755 the permissions. Root
    // gets 04755, others 0755.
    file.mode = 0104755;
    file.uid = 12345;
    file.gid = 23456;
    ASSERT_EQ(extractFile(file, Overwrite::Never, "#!/bin/sh\n", &message), Outcome::Done) << message;
    ExtractItem plain = fileItem("dir/plain", 1300000000);
    ASSERT_EQ(extractFile(plain, Overwrite::Never, "x", &message), Outcome::Done) << message;
    ExtractItem link = withKind(fileItem("dir/link", 1200000000), ExtractItem::Kind::Symlink, "program");
    link.uid = 12345;
    link.gid = 23456;
    ASSERT_EQ(target.makeSymlink(link, Overwrite::Never, &message), Outcome::Done) << message;
    // A folder entry after its contents: the folder is this extraction's own, not one the policy keeps.
    ASSERT_EQ(extractFile(fileItem("late/inner"), Overwrite::Never, "x", &message), Outcome::Done) << message;
    ExtractItem late = withKind(fileItem("late", 1100000000), ExtractItem::Kind::Folder);
    late.mode = 0710;
    ASSERT_TRUE(target.makeFolder(late, Overwrite::Never, &message)) << message;
    // No folder entry ever comes for "implied"; it exists only because a file needed it, so its
    // mode follows from the umask instead of the archive.
    ASSERT_EQ(extractFile(fileItem("implied/inner"), Overwrite::Never, "x", &message), Outcome::Done)
        << message;
    // Creating an entry in a folder changes the folder's modification time, so the times from the
    // archive can hold only once the contents are written. The folder checks below therefore come
    // after this call.
    ASSERT_TRUE(target.finishFolders(&message)) << message;

    const struct stat folderStat = linkStat("target/dir");
    const struct stat fileStat = linkStat("target/dir/program");
    const struct stat linkStatus = linkStat("target/dir/link");
    EXPECT_EQ(folderStat.st_mode & 07777, 0750u);
    EXPECT_EQ(fileStat.st_mode & 07777, root ? 04755u : 0755u);
    EXPECT_EQ(linkStat("target/dir/plain").st_mode & 07777, 0644u);
    EXPECT_EQ(linkStat("target/late").st_mode & 07777, 0710u);
    EXPECT_EQ(linkStat("target/late").st_mtime, 1100000000);
    // The umask can be read only by setting it, so it is set and put back at once. With 022 the
    // expected mode is 0777 & ~022 = 0755.
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(linkStat("target/implied").st_mode & 07777, 0777u & ~mask);
    EXPECT_EQ(folderStat.st_mtime, 1400000000);
    EXPECT_EQ(fileStat.st_mtime, 1300000000);
    EXPECT_EQ(linkStatus.st_mtime, 1200000000);
    char linkText[64] = {};
    // readlink returns the length, 7 for "program", and adds no terminating zero. The zeroed
    // buffer, read one byte short, supplies it.
    EXPECT_EQ(readlink(path("target/dir/link").c_str(), linkText, sizeof linkText - 1), 7);
    EXPECT_STREQ(linkText, "program");
    // Covers the link's own owner too, since its status came from lstat.
    for (const struct stat& st : {folderStat, fileStat, linkStatus}) {
        EXPECT_EQ(st.st_uid, root ? 12345u : geteuid());
        EXPECT_EQ(st.st_gid, root ? 23456u : getegid());
    }
    // Without root no owner is given away and no set-user-ID program is made.
    if (const auto asNobody = rerunAsNobodyWhenRoot()) {
        // There is no return here: as root the checks above have already run, and the rerun adds
        // the expectations for an ordinary user.
        EXPECT_TRUE(asNobody->passed) << asNobody->output.toStdString();
    }
}

TEST(ExtractionTargetRootTest, AFolderOfSomeoneElseIsUsedAsItIsToTheOriginalLocation)
{
    // Root could really change the mode of /tmp, so here it only reports the result of the rerun
    // and returns before the body.
    if (const auto asNobody = rerunAsNobodyWhenRoot()) {
        EXPECT_TRUE(asNobody->passed) << asNobody->output.toStdString();
        return;
    }
    // Restoring a user's files where they came from passes the system's own folders; their modes and
    // times are not the user's to restore, and trying must not turn a good restore into a failure.
    struct stat before;
    ASSERT_EQ(stat("/tmp", &before), 0);
    ExtractionTarget target;
    std::string message;
    // With the root folder as target, the entry "tmp" below means the system's real /tmp.
    ASSERT_TRUE(target.open("/", &message)) << message;
    // One day (86,400 s) later than the present time, and with mode 0700 below, so that both would
    // be a change if they were applied.
    ExtractItem folder = withKind(fileItem("tmp", before.st_mtime + 86400), ExtractItem::Kind::Folder);
    folder.mode = 0700;
    EXPECT_TRUE(target.makeFolder(folder, Overwrite::Always, &message)) << message;
    EXPECT_TRUE(target.finishFolders(&message)) << message;
    struct stat after;
    ASSERT_EQ(stat("/tmp", &after), 0);
    // The modification time is left out of the comparison, because other programs may write to
    // /tmp during the test.
    EXPECT_EQ(after.st_mode, before.st_mode);
}

} // namespace
